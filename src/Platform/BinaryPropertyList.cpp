/*
 * Checks the trailer once in open(), then answers lookups straight from the bytes without copying
 * them. An object number goes through objectOffset() to a byte position, which type() and
 * contents() decode. open() must succeed first: until then the object count is zero and
 * objectOffset() refuses every number.
 */
#include "Platform/BinaryPropertyList.h"

#include <algorithm>

namespace vantle::platform {

namespace {

constexpr qint64 kTrailerSize = 32;
constexpr uint8_t kIntegerType = 0x1;
constexpr uint8_t kCountFollows = 0xF;

} // namespace

bool BinaryPropertyList::open() {
    const qint64 trailer = m_reader.size() - kTrailerSize;
    // The 8-byte header and the 32-byte trailer must both fit, so anything under 40 bytes is
    // refused and the trailer reads below stay inside the data.
    if (!isBinary(m_reader.data()) || trailer < 8)
        return false;
    m_offsetSize = m_reader.u8(trailer + 6).value_or(0);
    m_referenceSize = m_reader.u8(trailer + 7).value_or(0);
    const uint64_t count = m_reader.u64(trailer + 8).value_or(0);
    const uint64_t top = m_reader.u64(trailer + 16).value_or(0);
    const uint64_t table = m_reader.u64(trailer + 24).value_or(0);
    // Bounding count by the trailer's start before multiplying keeps the product small, and
    // bounding table keeps the subtraction from going negative. Ten objects with 2-byte offsets
    // need 20 bytes between table and trailer.
    if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8 || count == 0 ||
        top >= count || count > uint64_t(trailer) || table < 8 || table > uint64_t(trailer) ||
        qint64(count) * m_offsetSize > trailer - qint64(table))
        return false;
    m_count = qint64(count);
    m_table = qint64(table);
    m_topObject = top;
    return true;
}

std::optional<qint64> BinaryPropertyList::objectOffset(uint64_t object) const {
    if (object >= uint64_t(m_count))
        return std::nullopt;
    const std::optional<uint64_t> offset = sized(m_table + qint64(object) * m_offsetSize, m_offsetSize);
    if (!offset || *offset >= uint64_t(m_reader.size()))
        return std::nullopt;
    return qint64(*offset);
}

std::optional<uint8_t> BinaryPropertyList::type(qint64 offset) const {
    const std::optional<uint8_t> marker = m_reader.u8(offset);
    return marker ? std::optional<uint8_t>(*marker >> 4) : std::nullopt;
}

std::optional<std::pair<uint64_t, qint64>> BinaryPropertyList::contents(qint64 offset) const {
    const std::optional<uint8_t> marker = m_reader.u8(offset);
    if (!marker)
        return std::nullopt;
    const uint8_t low = *marker & 0xF;
    if (low != kCountFollows)
        return std::pair{uint64_t(low), offset + 1};
    const std::optional<uint8_t> integer = m_reader.u8(offset + 1);
    if (!integer || (*integer >> 4) != kIntegerType || (*integer & 0xF) > 4)
        return std::nullopt;
    // Sixteen bytes: the count is in the low eight.
    const int width = 1 << (*integer & 0xF);
    // Integer marker 0x11 means width 2: count at offset + 2, contents at offset + 4. Marker 0x14
    // means width 16: count at offset + 10, contents at offset + 18.
    const std::optional<uint64_t> count = sized(offset + 2 + std::max(0, width - 8), std::min(width, 8));
    if (!count)
        return std::nullopt;
    return std::pair{*count, offset + 2 + width};
}

std::optional<uint64_t> BinaryPropertyList::sized(qint64 at, int width) const {
    const std::optional<QByteArrayView> bytes = m_reader.bytes(at, width);
    if (!bytes)
        return std::nullopt;
    // Folding byte by byte allows widths such as 3, which the fixed-size reads of ByteReader lack:
    // 01 02 03 becomes 0x010203.
    uint64_t value = 0;
    for (const char byte : *bytes)
        value = value << 8 | uint8_t(byte);
    return value;
}

} // namespace vantle::platform
