#pragma once

#include "Platform/HFSPlus/FieldLayout.h"

#include <algorithm>
#include <cstdint>

namespace vantle::platform::hfsplus::format {

// BTHeaderRec: the first record of a B-tree file's header node, 106 bytes; a 128-byte user
// data record and the map record of nodes in use follow it.
struct BTreeHeader : FixedLayout<BTreeHeader> {
    uint16_t treeDepth = 0; // 0: an empty tree
    uint32_t rootNode = 0, leafRecords = 0, firstLeafNode = 0, lastLeafNode = 0;
    uint16_t nodeSize = 0, maxKeyLength = 0;
    uint32_t totalNodes = 0, freeNodes = 0, clumpSize = 0;
    uint8_t btreeType = 0;
    uint8_t keyCompareType = 0; // case folding or binary, catalogs of HFSX volumes only
    uint32_t attributes = 0;    // big keys, variable index keys

    bool operator==(const BTreeHeader&) const = default;

    static constexpr uint32_t kSize = 106;
    // The header node's records: this header, the user data record, then the map.
    static constexpr uint32_t kUserDataSize = 128;

private:
    friend FixedLayout<BTreeHeader>;
    using H = BTreeHeader;
    static constexpr std::array kFields{
        field(0, &H::treeDepth),      field(2, &H::rootNode),      field(6, &H::leafRecords),
        field(10, &H::firstLeafNode), field(14, &H::lastLeafNode), field(18, &H::nodeSize),
        field(20, &H::maxKeyLength),  field(22, &H::totalNodes),   field(26, &H::freeNodes),
        field(32, &H::clumpSize),     field(36, &H::btreeType),    field(37, &H::keyCompareType),
        field(38, &H::attributes)};
};

} // namespace vantle::platform::hfsplus::format
