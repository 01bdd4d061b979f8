#pragma once

#include "Platform/Binary/ByteOrder.h"

#include <array>
#include <cstdint>

namespace vantle::platform::hfsplus::format {

// A run of allocation blocks (HFSPlusExtentDescriptor: start, count).
struct Extent {
    uint32_t startBlock = 0;
    uint32_t blockCount = 0;
    bool operator==(const Extent&) const = default;
};

// HFSPlusExtentRecord: the eight extents a fork, an extents overflow record or an attribute
// extents record holds, 64 bytes.
using ExtentRecord = std::array<Extent, 8>;
constexpr uint32_t kExtentRecordSize = 64;

inline ExtentRecord parseExtents(const uint8_t* p) {
    ExtentRecord extents;
    for (size_t i = 0; i < extents.size(); ++i)
        extents[i] = {binary::loadBE32(p + 8 * i), binary::loadBE32(p + 8 * i + 4)};
    return extents;
}
inline void storeExtents(uint8_t* p, const ExtentRecord& extents) {
    for (size_t i = 0; i < extents.size(); ++i) {
        binary::storeBE32(p + 8 * i, extents[i].startBlock);
        binary::storeBE32(p + 8 * i + 4, extents[i].blockCount);
    }
}

// HFSPlusForkData: 80 bytes.
struct ForkData {
    uint64_t logicalSize = 0;
    uint32_t clumpSize = 0;
    uint32_t totalBlocks = 0;
    ExtentRecord extents{};

    static ForkData parse(const uint8_t* p) {
        ForkData fork;
        fork.logicalSize = binary::loadBE64(p);
        fork.clumpSize = binary::loadBE32(p + 8);
        fork.totalBlocks = binary::loadBE32(p + 12);
        fork.extents = parseExtents(p + 16);
        return fork;
    }
    void store(uint8_t* p) const {
        binary::storeBE64(p, logicalSize);
        binary::storeBE32(p + 8, clumpSize);
        binary::storeBE32(p + 12, totalBlocks);
        storeExtents(p + 16, extents);
    }
    bool operator==(const ForkData&) const = default;
};
constexpr uint32_t kForkDataSize = 80;

} // namespace vantle::platform::hfsplus::format
