#include "Platform/Images/JPEGStructure.h"

#include "Platform/Binary/ByteReader.h"

namespace vantle::platform::images {

JPEGStructure JPEGStructure::parse(QByteArrayView bytes) {
    JPEGStructure structure;
    const binary::ByteReader reader(bytes);
    qint64 offset = 2; // after the start-of-image marker
    while (true) {
        const std::optional<quint8> prefix = reader.u8(offset);
        const std::optional<quint8> marker = reader.u8(offset + 1);
        if (!prefix || !marker || *prefix != 0xFF)
            return structure;
        if (*marker == 0xFF) { // fill byte before a marker
            ++offset;
            continue;
        }
        if (*marker == 0xD9) // end of image before any scan
            return structure;
        const std::optional<quint16> length = reader.u16(offset + 2);
        if (!length || *length < 2 || !reader.contains(offset + 2, *length))
            return structure;
        const QByteArrayView payload = *reader.bytes(offset + 4, *length - 2);
        offset += 2 + *length;
        if (*marker == 0xDA) {
            structure.scanData = offset;
            return structure;
        }
        structure.segments.append({*marker, payload});
    }
}

bool JPEGStructure::endsProperly(QByteArrayView bytes) const {
    return scanData >= 0 && scanData <= bytes.size() &&
           bytes.sliced(scanData).indexOf(QByteArrayView("\xff\xd9")) >= 0;
}

} // namespace vantle::platform::images
