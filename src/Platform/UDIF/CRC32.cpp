#include "Platform/UDIF/CRC32.h"

#include <algorithm>
#include <array>
#include <libdeflate.h>
#include <zlib.h>

namespace vantle::platform::udif::CRC32 {

namespace {

// zlib's lengths are signed 64-bit: longer runs are added in pieces of at most 2^62 bytes.
constexpr int kLargestPower = 62;

// The checksum of 2^k zero bytes for every k, each from the one before: doubling a run is
// combining it with itself.
const std::array<uint32_t, kLargestPower + 1>& zeroRunChecksums() {
    static const auto kTable = [] {
        std::array<uint32_t, kLargestPower + 1> powers{};
        const Bytef zero = 0;
        powers[0] = uint32_t(crc32(0, &zero, 1));
        for (int k = 1; k <= kLargestPower; ++k)
            powers[k] = uint32_t(crc32_combine64(powers[k - 1], powers[k - 1], z_off64_t(1) << (k - 1)));
        return powers;
    }();
    return kTable;
}

} // namespace

// libdeflate's CRC32 is zlib's, computed with carry-less multiplication: every chunk is
// checksummed once as written and once or twice as read, and zlib's table-driven loop showed
// beside the compression itself.
uint32_t update(uint32_t crc, const void* data, size_t length) {
    return libdeflate_crc32(crc, data, length);
}

uint32_t combine(uint32_t first, uint32_t second, uint64_t secondLength) {
    return uint32_t(crc32_combine64(first, second, z_off64_t(secondLength)));
}

uint32_t appendZeros(uint32_t crc, uint64_t count) {
    const auto& powers = zeroRunChecksums();
    for (int k = 63; k >= 0; --k) {
        const uint64_t run = uint64_t(1) << k;
        // 2^63 is added as two runs of 2^62.
        const int power = std::min(k, kLargestPower);
        const uint64_t piece = uint64_t(1) << power;
        if (!(count & run))
            continue;
        for (uint64_t added = 0; added < run; added += piece)
            crc = uint32_t(crc32_combine64(crc, powers[power], z_off64_t(piece)));
    }
    return crc;
}

} // namespace vantle::platform::udif::CRC32
