#pragma once

#include <cstddef>
#include <cstdint>

// The CRC32 the Mac keeps of a partition's expanded bytes and of an image's data fork, built
// piece by piece. Runs of zeros are added by arithmetic on the checksum, never by producing
// the zeros, so a table claiming terabytes of zero fill costs no more than a short one.
namespace vantle::platform::udif::CRC32 {

uint32_t update(uint32_t crc, const void* data, size_t length);
// The checksum of the bytes behind `crc` followed by `count` zero bytes.
uint32_t appendZeros(uint32_t crc, uint64_t count);
// The checksum of two pieces in a row, from the checksum of each and the second's length.
uint32_t combine(uint32_t first, uint32_t second, uint64_t secondLength);

} // namespace vantle::platform::udif::CRC32
