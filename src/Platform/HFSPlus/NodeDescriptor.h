#pragma once

#include "Platform/HFSPlus/FieldLayout.h"

#include <algorithm>
#include <cstdint>

namespace vantle::platform::hfsplus::format {

// BTNodeDescriptor: the 14 bytes every B-tree node starts with. Nodes of one level form a
// doubly linked list through `next` and `previous` (0 ends it).
struct NodeDescriptor : FixedLayout<NodeDescriptor> {
    uint32_t next = 0, previous = 0;
    int8_t kind = 0; // leaf, index, header or map node
    uint8_t height = 0;
    uint16_t recordCount = 0;

    bool operator==(const NodeDescriptor&) const = default;

    static constexpr uint32_t kSize = 14;

private:
    friend FixedLayout<NodeDescriptor>;
    using N = NodeDescriptor;
    static constexpr std::array kFields{field(0, &N::next), field(4, &N::previous), field(8, &N::kind),
                                        field(9, &N::height), field(10, &N::recordCount)};
};
constexpr uint32_t kNodeDescriptorSize = NodeDescriptor::kSize;

} // namespace vantle::platform::hfsplus::format
