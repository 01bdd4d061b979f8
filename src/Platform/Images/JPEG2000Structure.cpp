#include "Platform/Images/JPEG2000Structure.h"

#include "Platform/Binary/ByteReader.h"

#include <algorithm>
#include <limits>

namespace vantle::platform::images {

namespace {

const QByteArrayView kJP2Signature("\0\0\0\x0c"
                                   "jP  \r\n\x87\n",
                                   12);
const QByteArrayView kCodestreamStart("\xff\x4f\xff\x51", 4);

// Where the codestream of a JP2 file starts: the payload of its first top-level "jp2c" box.
// A box is a 32-bit length (header included; 1 means a 64-bit length follows the type, 0 means
// "to the end of the file") and a four-letter type.
std::optional<qint64> codestreamOffset(const binary::ByteReader& reader) {
    qint64 offset = 0;
    while (reader.contains(offset, 8)) {
        const std::uint32_t length = *reader.u32(offset);
        const QByteArrayView type = *reader.bytes(offset + 4, 4);
        qint64 header = 8;
        qint64 boxLength = length;
        if (length == 1) {
            const std::optional<std::uint64_t> extended = reader.u64(offset + 8);
            if (!extended || *extended > std::uint64_t(reader.size()))
                return std::nullopt;
            header = 16;
            boxLength = qint64(*extended);
        } else if (length == 0) {
            boxLength = reader.size() - offset;
        }
        if (boxLength < header || !reader.contains(offset, boxLength))
            return std::nullopt;
        if (type == QByteArrayView("jp2c"))
            return offset + header;
        offset += boxLength;
    }
    return std::nullopt;
}

qint64 ceilingDivide(qint64 value, qint64 divisor) {
    return (value + divisor - 1) / divisor;
}

} // namespace

bool JPEG2000Structure::hasSignature(QByteArrayView bytes) {
    return bytes.startsWith(kJP2Signature) || bytes.startsWith(kCodestreamStart);
}

std::optional<JPEG2000Structure> JPEG2000Structure::parse(QByteArrayView bytes) {
    const binary::ByteReader reader(bytes);
    JPEG2000Structure structure;
    qint64 start = 0;
    if (bytes.startsWith(kJP2Signature)) {
        const std::optional<qint64> offset = codestreamOffset(reader);
        if (!offset)
            return std::nullopt;
        structure.form = Form::JP2;
        start = *offset;
    }
    // SOC, then SIZ: its length, capabilities, the reference grid's size and image offset, the
    // tile size and tile offset, the component count, then three bytes per component.
    const std::optional<QByteArrayView> markers = reader.bytes(start, 4);
    if (!markers || *markers != kCodestreamStart || !reader.contains(start + 4, 38))
        return std::nullopt;
    const qint64 siz = start + 4;
    const std::uint16_t length = *reader.u16(siz);
    const qint64 gridWidth = *reader.u32(siz + 4), gridHeight = *reader.u32(siz + 8);
    const qint64 imageLeft = *reader.u32(siz + 12), imageTop = *reader.u32(siz + 16);
    const qint64 tileWidth = *reader.u32(siz + 20), tileHeight = *reader.u32(siz + 24);
    const qint64 tileLeft = *reader.u32(siz + 28), tileTop = *reader.u32(siz + 32);
    const int components = *reader.u16(siz + 36);
    if (components == 0 || length != 38 + 3 * components || !reader.contains(siz, length))
        return std::nullopt;
    // The first tile must touch the image and no tile offset lie beyond the image's.
    if (gridWidth <= imageLeft || gridHeight <= imageTop || tileWidth == 0 || tileHeight == 0 ||
        tileLeft > imageLeft || tileTop > imageTop || tileLeft + tileWidth <= imageLeft ||
        tileTop + tileHeight <= imageTop)
        return std::nullopt;
    structure.width = gridWidth - imageLeft;
    structure.height = gridHeight - imageTop;
    structure.components = components;
    // Up to 2^32 columns and rows: a product that would overflow counts as "too many".
    const qint64 columns = ceilingDivide(gridWidth - tileLeft, tileWidth);
    const qint64 rows = ceilingDivide(gridHeight - tileTop, tileHeight);
    structure.tiles = rows > std::numeric_limits<qint64>::max() / columns ? std::numeric_limits<qint64>::max()
                                                                          : columns * rows;
    for (int component = 0; component < components; ++component)
        structure.precision =
            std::max(structure.precision, (*reader.u8(siz + 38 + 3 * component) & 0x7F) + 1);
    return structure;
}

} // namespace vantle::platform::images
