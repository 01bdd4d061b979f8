#include "Platform/PropertyListKeyCheck.h"

#include "Platform/Binary/ByteReader.h"

#include <optional>
#include <vector>

namespace vantle::platform {

namespace {

// The public layout of a "bplist00" file: its trailer's last 32 bytes give the width of the
// offsets and of the object references, the number of objects and where the offset table is.
constexpr qint64 kTrailerSize = 32;
constexpr uint8_t kDictionaryType = 0xD;
constexpr uint8_t kASCIIStringType = 0x5;
constexpr uint8_t kUTF16StringType = 0x6;
constexpr uint8_t kIntegerType = 0x1;
constexpr uint8_t kCountFollows = 0xF;

class BinaryPropertyList {
public:
    explicit BinaryPropertyList(QByteArrayView bytes) : m_reader(bytes) {}

    bool open() {
        const qint64 trailer = m_reader.size() - kTrailerSize;
        if (!m_reader.data().startsWith("bplist00") || trailer < 8)
            return false;
        m_offsetSize = m_reader.u8(trailer + 6).value_or(0);
        m_referenceSize = m_reader.u8(trailer + 7).value_or(0);
        const uint64_t count = m_reader.u64(trailer + 8).value_or(0);
        const uint64_t table = m_reader.u64(trailer + 24).value_or(0);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8 ||
            count > uint64_t(m_reader.size()) || table > uint64_t(m_reader.size()) ||
            !m_reader.contains(qint64(table), qint64(count) * m_offsetSize))
            return false;
        m_count = qint64(count);
        m_table = qint64(table);
        return true;
    }

    qint64 count() const { return m_count; }

    std::optional<qint64> objectOffset(uint64_t object) const {
        if (object >= uint64_t(m_count))
            return std::nullopt;
        const std::optional<uint64_t> offset = sized(m_table + qint64(object) * m_offsetSize, m_offsetSize);
        if (!offset || *offset >= uint64_t(m_reader.size()))
            return std::nullopt;
        return qint64(*offset);
    }

    std::optional<uint8_t> marker(qint64 offset) const { return m_reader.u8(offset); }

    // The element count of the object at `offset` and where its contents begin.
    std::optional<std::pair<uint64_t, qint64>> contents(qint64 offset) const {
        const uint8_t low = *m_reader.u8(offset) & 0xF;
        if (low != kCountFollows)
            return std::pair{uint64_t(low), offset + 1};
        const std::optional<uint8_t> integer = m_reader.u8(offset + 1);
        if (!integer || (*integer >> 4) != kIntegerType || (*integer & 0xF) > 3)
            return std::nullopt;
        const int width = 1 << (*integer & 0xF);
        const std::optional<uint64_t> count = sized(offset + 2, width);
        if (!count)
            return std::nullopt;
        return std::pair{*count, offset + 2 + width};
    }

    std::optional<uint64_t> reference(qint64 at) const { return sized(at, m_referenceSize); }
    int referenceSize() const { return m_referenceSize; }

    bool holdsNul(qint64 offset, int unitSize) const {
        const auto contents = this->contents(offset);
        if (!contents || contents->first > uint64_t(m_reader.size()))
            return false;
        const std::optional<QByteArrayView> text =
            m_reader.bytes(contents->second, qint64(contents->first) * unitSize);
        if (!text)
            return false;
        for (qsizetype at = 0; at < text->size(); at += unitSize) {
            if (unitSize == 1 ? text->at(at) == 0 : text->at(at) == 0 && text->at(at + 1) == 0)
                return true;
        }
        return false;
    }

private:
    std::optional<uint64_t> sized(qint64 at, int width) const {
        const std::optional<QByteArrayView> bytes = m_reader.bytes(at, width);
        if (!bytes)
            return std::nullopt;
        uint64_t value = 0;
        for (const char byte : *bytes)
            value = value << 8 | uint8_t(byte);
        return value;
    }

    binary::ByteReader m_reader;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    qint64 m_count = 0;
    qint64 m_table = 0;
};

} // namespace

bool binaryPropertyListHasKeyWithNul(QByteArrayView bytes) {
    BinaryPropertyList list(bytes);
    if (!list.open())
        return false;
    // Each key object is looked at once however many dictionaries name it, so the scan stays
    // linear in the size of the file.
    std::vector<bool> looked(size_t(list.count()), false);
    for (qint64 object = 0; object < list.count(); ++object) {
        const std::optional<qint64> offset = list.objectOffset(uint64_t(object));
        if (!offset || (*list.marker(*offset) >> 4) != kDictionaryType)
            continue;
        const auto contents = list.contents(*offset);
        if (!contents || contents->first > uint64_t(bytes.size()))
            continue;
        for (uint64_t key = 0; key < contents->first; ++key) {
            const std::optional<uint64_t> reference =
                list.reference(contents->second + qint64(key) * list.referenceSize());
            if (!reference)
                break;
            const std::optional<qint64> keyOffset = list.objectOffset(*reference);
            if (!keyOffset || looked[size_t(*reference)])
                continue;
            looked[size_t(*reference)] = true;
            const uint8_t type = *list.marker(*keyOffset) >> 4;
            if ((type == kASCIIStringType && list.holdsNul(*keyOffset, 1)) ||
                (type == kUTF16StringType && list.holdsNul(*keyOffset, 2)))
                return true;
        }
    }
    return false;
}

} // namespace vantle::platform
