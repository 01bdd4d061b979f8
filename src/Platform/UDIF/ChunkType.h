#pragma once

#include <cstdint>

namespace vantle::platform::udif {

// The kind of one run of sectors in a block table, as the Mac numbers them.
enum class ChunkType : uint32_t {
    ZeroFill = 0x00000000,
    Raw = 0x00000001,
    Ignore = 0x00000002, // unallocated: reads as zeros
    ADC = 0x80000004,
    Zlib = 0x80000005,
    Bzip2 = 0x80000006,
    LZFSE = 0x80000007,
    LZMA = 0x80000008,
    Comment = 0x7ffffffe,
    Terminator = 0xffffffff,
};

} // namespace vantle::platform::udif
