#include "Platform/Images/PNGStructure.h"

#include "Platform/Binary/ByteReader.h"

namespace vantle::platform::images {

PNGStructure PNGStructure::parse(QByteArrayView bytes) {
    PNGStructure structure;
    const binary::ByteReader reader(bytes);
    qint64 offset = 8; // after the signature
    while (true) {
        // Length, type, data, CRC.
        const std::optional<quint32> length = reader.u32(offset);
        const std::optional<QByteArrayView> type = reader.bytes(offset + 4, 4);
        if (!length || !type || !reader.contains(offset + 8, qint64(*length) + 4))
            return structure;
        structure.chunks.append({*type, *reader.bytes(offset + 8, *length)});
        if (*type == QByteArrayView("IEND")) {
            structure.complete = true;
            return structure;
        }
        offset += 12 + qint64(*length);
    }
}

} // namespace vantle::platform::images
