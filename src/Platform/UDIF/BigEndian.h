#pragma once

#include <cstdint>
#include <cstring>

namespace vantle::platform::udif::BigEndian {

// Every integer of the image's trailer and block tables is stored most significant byte first.
inline uint32_t read32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint64_t read64(const unsigned char* p) {
    return (uint64_t(read32(p)) << 32) | read32(p + 4);
}
inline void write32(unsigned char* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
inline void write64(unsigned char* p, uint64_t v) {
    write32(p, uint32_t(v >> 32));
    write32(p + 4, uint32_t(v));
}

} // namespace vantle::platform::udif::BigEndian
