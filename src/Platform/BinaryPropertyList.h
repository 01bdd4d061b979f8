#pragma once

#include "Platform/Binary/ByteReader.h"

#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <utility>

namespace vantle::platform {

// The public layout of a "bplist00" file, read without libplist: its trailer's last 32 bytes
// give the width of the offsets and of the object references, the number of objects, the top
// object and where the offset table is; each object starts with a marker byte whose high half
// is its type and whose low half its element count (0xF: an integer object with the count
// follows).
class BinaryPropertyList {
public:
    static constexpr uint8_t kArrayType = 0xA;
    static constexpr uint8_t kSetType = 0xC;
    static constexpr uint8_t kDictionaryType = 0xD;
    static constexpr uint8_t kASCIIStringType = 0x5;
    static constexpr uint8_t kUTF16StringType = 0x6;

    explicit BinaryPropertyList(QByteArrayView bytes) : m_reader(bytes) {}

    static bool isBinary(QByteArrayView bytes) { return bytes.startsWith("bplist00"); }

    // Reads the trailer; false when it cannot be what it says: no objects, a top object that is
    // none of them, an offset table outside the bytes between the header and the trailer.
    bool open();

    qint64 size() const { return m_reader.size(); }
    qint64 count() const { return m_count; }
    uint64_t topObject() const { return m_topObject; }
    int referenceSize() const { return m_referenceSize; }
    // Where the offset table starts; the objects lie before it.
    qint64 table() const { return m_table; }

    // Where object number `object` starts, when the offset table names a place inside the file.
    std::optional<qint64> objectOffset(uint64_t object) const;
    // The type of the object at `offset` (its marker's high half).
    std::optional<uint8_t> type(qint64 offset) const;
    // The element count of the object at `offset` and where its contents begin.
    std::optional<std::pair<uint64_t, qint64>> contents(qint64 offset) const;
    // The object number stored at `at`, one reference wide.
    std::optional<uint64_t> reference(qint64 at) const { return sized(at, m_referenceSize); }

private:
    std::optional<uint64_t> sized(qint64 at, int width) const;

    binary::ByteReader m_reader;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    qint64 m_count = 0;
    qint64 m_table = 0;
    uint64_t m_topObject = 0;
};

} // namespace vantle::platform
