#pragma once

#include <QByteArray>
#include <algorithm>
#include <cstdint>

namespace vantle::BigEndian {

// The engine's binary formats (".DS_Store", alias records, icon locations) are Mac formats with
// big-endian integers; they are assembled byte by byte so the host's byte order never leaks in.

inline void append16(QByteArray& out, std::uint16_t value) {
    out.append(char(value >> 8));
    out.append(char(value));
}

inline void append32(QByteArray& out, std::uint32_t value) {
    out.append(char(value >> 24));
    out.append(char(value >> 16));
    out.append(char(value >> 8));
    out.append(char(value));
}

inline void append64(QByteArray& out, std::uint64_t value) {
    append32(out, std::uint32_t(value >> 32));
    append32(out, std::uint32_t(value));
}

// The unsigned 32-bit integer at `offset`; the caller has checked that four bytes are there.
inline std::uint32_t readBE32(const QByteArray& buffer, qsizetype offset) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.constData()) + offset;
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

// Overwrites bytes in place from `offset` on; the buffer keeps its length, so the caller has
// made it large enough.
inline void replace(QByteArray& buffer, qsizetype offset, const QByteArray& bytes) {
    std::copy(bytes.cbegin(), bytes.cend(), buffer.begin() + offset);
}

} // namespace vantle::BigEndian
