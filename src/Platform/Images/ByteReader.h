#pragma once

#include <QByteArrayView>
#include <optional>

namespace vantle::platform::images {

// Random access to the bytes of a file whose lengths and offsets come from the file itself:
// every read is checked against the end, so a damaged length yields nothing instead of a
// read past the buffer.
class ByteReader {
public:
    enum class ByteOrder { BigEndian, LittleEndian };

    explicit ByteReader(QByteArrayView data, ByteOrder order = ByteOrder::BigEndian)
        : data_(data), order_(order) {}

    qsizetype size() const { return data_.size(); }
    void setByteOrder(ByteOrder order) { order_ = order; }

    // True when [offset, offset + length) lies inside the data; safe against overflow.
    bool contains(qint64 offset, qint64 length) const {
        return offset >= 0 && length >= 0 && offset <= data_.size() && length <= data_.size() - offset;
    }

    std::optional<quint8> u8(qint64 offset) const {
        if (!contains(offset, 1))
            return std::nullopt;
        return quint8(data_[offset]);
    }
    std::optional<quint16> u16(qint64 offset) const { return readSized<quint16>(offset); }
    std::optional<quint32> u32(qint64 offset) const { return readSized<quint32>(offset); }

    // The bytes [offset, offset + length), or nothing when they are not all there.
    std::optional<QByteArrayView> bytes(qint64 offset, qint64 length) const {
        if (!contains(offset, length))
            return std::nullopt;
        return data_.sliced(offset, length);
    }

private:
    template <typename T> std::optional<T> readSized(qint64 offset) const {
        if (!contains(offset, sizeof(T)))
            return std::nullopt;
        quint64 value = 0;
        for (qsizetype i = 0; i < qsizetype(sizeof(T)); ++i) {
            const quint64 byte = quint8(data_[offset + i]);
            value |= order_ == ByteOrder::BigEndian ? byte << (8 * (sizeof(T) - 1 - i)) : byte << (8 * i);
        }
        return T(value);
    }

    QByteArrayView data_;
    ByteOrder order_;
};

} // namespace vantle::platform::images
