#pragma once

#include "Platform/Binary/BinaryReadError.h"
#include "Platform/Binary/ByteOrder.h"

#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace vantle::binary {

// Reads the bytes of a file whose lengths and offsets come from the file itself: every read is
// checked against the end first, so a damaged length never reads past the buffer. Two forms:
// u8()...u64() and bytes() answer nothing when the bytes are not there (for probing), the
// read...() forms and the cursor's next...() throw BinaryReadError naming the offset.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView data, ByteOrder order = ByteOrder::BigEndian)
        : m_data(data), m_order(order) {}

    qsizetype size() const { return m_data.size(); }
    QByteArrayView data() const { return m_data; }
    ByteOrder byteOrder() const { return m_order; }
    void setByteOrder(ByteOrder order) { m_order = order; }

    // True when [offset, offset + length) lies inside the data; safe against overflow.
    bool contains(qint64 offset, qint64 length) const {
        return offset >= 0 && length >= 0 && offset <= m_data.size() && length <= m_data.size() - offset;
    }

    std::optional<std::uint8_t> u8(qint64 offset) const { return probe<std::uint8_t>(offset); }
    std::optional<std::uint16_t> u16(qint64 offset) const { return probe<std::uint16_t>(offset); }
    std::optional<std::uint32_t> u32(qint64 offset) const { return probe<std::uint32_t>(offset); }
    std::optional<std::uint64_t> u64(qint64 offset) const { return probe<std::uint64_t>(offset); }
    std::optional<QByteArrayView> bytes(qint64 offset, qint64 length) const {
        if (!contains(offset, length))
            return std::nullopt;
        return m_data.sliced(offset, length);
    }

    std::uint8_t readU8(qint64 offset) const { return read<std::uint8_t>(offset); }
    std::uint16_t readU16(qint64 offset) const { return read<std::uint16_t>(offset); }
    std::uint32_t readU32(qint64 offset) const { return read<std::uint32_t>(offset); }
    std::uint64_t readU64(qint64 offset) const { return read<std::uint64_t>(offset); }
    QByteArrayView readBytes(qint64 offset, qint64 length) const {
        require(offset, length);
        return m_data.sliced(offset, length);
    }
    // Throws BinaryReadError unless [offset, offset + length) is inside the data.
    void require(qint64 offset, qint64 length) const {
        if (!contains(offset, length))
            throw BinaryReadError(offset, length, m_data.size());
    }

    // A cursor for formats read front to back.
    qint64 position() const { return m_position; }
    void seek(qint64 offset) { m_position = offset; }
    void skip(qint64 length) {
        require(m_position, length);
        m_position += length;
    }
    qint64 remaining() const { return m_position >= m_data.size() ? 0 : m_data.size() - m_position; }
    std::uint8_t nextU8() { return next<std::uint8_t>(); }
    std::uint16_t nextU16() { return next<std::uint16_t>(); }
    std::uint32_t nextU32() { return next<std::uint32_t>(); }
    std::uint64_t nextU64() { return next<std::uint64_t>(); }
    QByteArrayView nextBytes(qint64 length) {
        const QByteArrayView view = readBytes(m_position, length);
        m_position += length;
        return view;
    }

private:
    template <typename T> T decode(qint64 offset) const {
        const char* at = m_data.data() + offset;
        if constexpr (sizeof(T) == 1)
            return T(static_cast<unsigned char>(*at));
        else if constexpr (sizeof(T) == 2)
            return m_order == ByteOrder::BigEndian ? loadBE16(at) : loadLE16(at);
        else if constexpr (sizeof(T) == 4)
            return m_order == ByteOrder::BigEndian ? loadBE32(at) : loadLE32(at);
        else
            return m_order == ByteOrder::BigEndian ? loadBE64(at) : loadLE64(at);
    }
    template <typename T> std::optional<T> probe(qint64 offset) const {
        if (!contains(offset, qint64(sizeof(T))))
            return std::nullopt;
        return decode<T>(offset);
    }
    template <typename T> T read(qint64 offset) const {
        require(offset, qint64(sizeof(T)));
        return decode<T>(offset);
    }
    template <typename T> T next() {
        const T value = read<T>(m_position);
        m_position += qint64(sizeof(T));
        return value;
    }

    QByteArrayView m_data;
    ByteOrder m_order;
    qint64 m_position = 0;
};

} // namespace vantle::binary
