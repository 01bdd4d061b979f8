/*
 * Converts 16, 32 and 64-bit unsigned integers to and from bytes in a stated order. The load and
 * store functions work on raw memory, and the wider ones are partly built from the narrower; the
 * append functions store into a small local buffer and add it to a QByteArray. No function checks
 * bounds: the caller must provide as many bytes as the integer is wide. The address needs no
 * alignment, as access is by single bytes.
 */
#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

// Fixed-order integers of the file formats the system reads and writes. The Mac's formats
// (HFS+, UDIF, .DS_Store, alias records, .icns) are big-endian; LZFSE, TIFF's "II" files and
// Intel Mach-O are little-endian. Integers are assembled byte by byte, so the host's own byte
// order never leaks into a file.
namespace vantle::binary {

enum class ByteOrder { BigEndian, LittleEndian };

inline std::uint16_t loadBE16(const void* at) {
    const auto* p = static_cast<const unsigned char*>(at);
    // The bytes 12 34 (hex) give 0x1234 here and 0x3412 in loadLE16().
    return std::uint16_t((unsigned(p[0]) << 8) | p[1]);
}
inline std::uint32_t loadBE32(const void* at) {
    const auto* p = static_cast<const unsigned char*>(at);
    // Each byte is widened before its shift: a plain byte would become a signed int, and 0x80
    // shifted by 24 does not fit in one.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
inline std::uint64_t loadBE64(const void* at) {
    const auto* p = static_cast<const unsigned char*>(at);
    // The upper half must be 64 bits wide before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    return (std::uint64_t(loadBE32(p)) << 32) | loadBE32(p + 4);
}
inline std::uint16_t loadLE16(const void* at) {
    const auto* p = static_cast<const unsigned char*>(at);
    return std::uint16_t(p[0] | (unsigned(p[1]) << 8));
}
inline std::uint32_t loadLE32(const void* at) {
    const auto* p = static_cast<const unsigned char*>(at);
    return p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::uint64_t loadLE64(const void* at) {
    const auto* p = static_cast<const unsigned char*>(at);
    return loadLE32(p) | (std::uint64_t(loadLE32(p + 4)) << 32);
}

inline void storeBE16(void* at, std::uint16_t value) {
    auto* p = static_cast<unsigned char*>(at);
    p[0] = std::uint8_t(value >> 8);
    // The conversion keeps just the low eight bits, so no mask is needed.
    p[1] = std::uint8_t(value);
}
inline void storeBE32(void* at, std::uint32_t value) {
    auto* p = static_cast<unsigned char*>(at);
    p[0] = std::uint8_t(value >> 24);
    p[1] = std::uint8_t(value >> 16);
    p[2] = std::uint8_t(value >> 8);
    p[3] = std::uint8_t(value);
}
inline void storeBE64(void* at, std::uint64_t value) {
    auto* p = static_cast<unsigned char*>(at);
    storeBE32(p, std::uint32_t(value >> 32));
    storeBE32(p + 4, std::uint32_t(value));
}
inline void storeLE16(void* at, std::uint16_t value) {
    auto* p = static_cast<unsigned char*>(at);
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
}
inline void storeLE32(void* at, std::uint32_t value) {
    auto* p = static_cast<unsigned char*>(at);
    // The low half goes first, so 0x12345678 is stored as 78 56 34 12.
    storeLE16(p, std::uint16_t(value));
    storeLE16(p + 2, std::uint16_t(value >> 16));
}
inline void storeLE64(void* at, std::uint64_t value) {
    auto* p = static_cast<unsigned char*>(at);
    storeLE32(p, std::uint32_t(value));
    storeLE32(p + 4, std::uint32_t(value >> 32));
}

// Appending forms for formats assembled front to back in a growing buffer.
template <std::size_t Size, typename T> void appendStored(QByteArray& out, T value, void (*store)(void*, T)) {
    // Size must equal the number of bytes `store` writes: a smaller one would let it write past
    // the buffer, a larger one would append uninitialised bytes.
    char bytes[Size];
    store(bytes, value);
    out.append(bytes, Size);
}
inline void appendBE16(QByteArray& out, std::uint16_t value) {
    appendStored<2>(out, value, storeBE16);
}
inline void appendBE32(QByteArray& out, std::uint32_t value) {
    appendStored<4>(out, value, storeBE32);
}
inline void appendBE64(QByteArray& out, std::uint64_t value) {
    appendStored<8>(out, value, storeBE64);
}
inline void appendLE16(QByteArray& out, std::uint16_t value) {
    appendStored<2>(out, value, storeLE16);
}
inline void appendLE32(QByteArray& out, std::uint32_t value) {
    appendStored<4>(out, value, storeLE32);
}
// The value's type must match the parameter of the store function exactly, as T is deduced from
// both.
inline void appendLE64(QByteArray& out, std::uint64_t value) {
    appendStored<8>(out, value, storeLE64);
}

} // namespace vantle::binary
