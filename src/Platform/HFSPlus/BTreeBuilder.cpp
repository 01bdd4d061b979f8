/*
 * Turns records already sorted by key into the bytes of a whole B-tree file, in two steps. The
 * constructor packs the records into leaf nodes, then stacks index levels on top until one level
 * fits in a single node; this fixes the node count before the file's size has to be chosen.
 * `build` then writes that plan into a zeroed buffer and fills in the header node. Both number the
 * nodes alike, so the child pointers stored in the first step match where the second puts the
 * nodes.
 */
#include "Platform/HFSPlus/BTreeBuilder.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/HFSPlus/BTreeHeader.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"
#include "Platform/HFSPlus/NodeDescriptor.h"
#include "Platform/Localization.h"

#include <cstring>

namespace vantle::platform::hfsplus {

using namespace format;

namespace {

// Joins each key and its data into one run of bytes. Padding after both parts keeps the data, and
// the record that follows, at even offsets: a 7-byte key with 5 bytes of data takes 8 + 6 = 14
// bytes.
std::vector<std::vector<uint8_t>> packedRecords(const std::vector<BTreeRecord>& records) {
    std::vector<std::vector<uint8_t>> packed;
    packed.reserve(records.size());
    for (const BTreeRecord& record : records) {
        std::vector<uint8_t> bytes = record.key;
        if (bytes.size() % 2)
            bytes.push_back(0);
        bytes.insert(bytes.end(), record.data.begin(), record.data.end());
        if (bytes.size() % 2)
            bytes.push_back(0);
        packed.push_back(std::move(bytes));
    }
    return packed;
}

} // namespace

// Works bottom-up: `current` holds the packed records of the level being filled and `firstKeys`,
// index for index, their unpadded keys. Order is taken as given, never checked. With no input the
// loop is skipped, leaving no levels and only the header node counted.
BTreeBuilder::BTreeBuilder(Shape shape, const std::vector<BTreeRecord>& input) : m_shape(shape) {
    m_leafRecords = uint32_t(input.size());
    std::vector<std::vector<uint8_t>> current = packedRecords(input);
    std::vector<std::vector<uint8_t>> firstKeys;
    for (const BTreeRecord& record : input)
        firstKeys.push_back(record.key);
    uint8_t height = 1;
    while (!current.empty()) {
        // Fill nodes in order: descriptor, records, then one 2-byte offset per record plus the
        // free-space offset.
        std::vector<Node> level;
        std::vector<std::vector<uint8_t>> nodeFirstKeys;
        uint32_t usedBytes = 0;
        for (size_t i = 0; i < current.size(); ++i) {
            // The 2 bytes are the record's own entry in the offset table at the node's end.
            const uint32_t need = uint32_t(current[i].size()) + 2;
            if (need + kNodeDescriptorSize + 2 > m_shape.nodeSize)
                throw HFSPlusError(localized("A catalog record is too large for its B-tree node."));
            if (level.empty() || usedBytes + need > m_shape.nodeSize) {
                level.push_back(Node{height == 1 ? kLeafNode : kIndexNode, height, {}});
                nodeFirstKeys.push_back(firstKeys[i]);
                // A fresh node already spends its descriptor and the free-space offset, which
                // exists however many records follow.
                usedBytes = kNodeDescriptorSize + 2;
            }
            level.back().records.push_back(std::move(current[i]));
            usedBytes += need;
        }
        m_used += uint32_t(level.size());
        // Read before the move below empties `level`.
        const bool top = level.size() == 1;
        m_levels.push_back(std::move(level));
        if (top)
            break;
        // The next level up points at each node of this one by the node's first key.
        uint32_t firstNumber = m_used - uint32_t(m_levels.back().size());
        current.clear();
        firstKeys.clear();
        for (size_t n = 0; n < nodeFirstKeys.size(); ++n) {
            std::vector<uint8_t> key = nodeFirstKeys[n];
            // Without variable index keys, every index key takes the full key length, so the
            // length field must be rewritten to match the zero-filled key.
            if (!(m_shape.attributes & kVariableIndexKeys)) {
                key.resize(size_t(m_shape.maxKeyLength) + 2, 0);
                binary::storeBE16(key.data(), m_shape.maxKeyLength);
            }
            std::vector<uint8_t> record = key;
            if (record.size() % 2)
                record.push_back(0);
            uint8_t pointer[4];
            // `m_used` already counts this level, so with three leaves it is 4 and the pointers
            // run 1, 2, 3.
            binary::storeBE32(pointer, firstNumber + uint32_t(n));
            record.insert(record.end(), pointer, pointer + 4);
            current.push_back(std::move(record));
            firstKeys.push_back(std::move(key));
        }
        ++height;
    }
}

std::vector<uint8_t> BTreeBuilder::build(uint32_t totalNodes) const {
    if (totalNodes < m_used || totalNodes > maxNodes())
        throw HFSPlusError(localized("The volume holds too many items for its catalog."));
    const uint32_t nodeSize = m_shape.nodeSize;
    std::vector<uint8_t> file(size_t(totalNodes) * nodeSize, 0);
    // Each node ends with the offsets of its records, last record first, then of its free space.
    auto storeOffset = [&](uint8_t* node, size_t index, uint32_t offset) {
        // Index 0 lands in the node's last two bytes: at 4094 in a 4096-byte node, index 1 at
        // 4092.
        binary::storeBE16(node + nodeSize - 2 * (index + 1), uint16_t(offset));
    };

    // Node numbers: 0 is the header, then the leaves, then each index level upward.
    uint32_t number = 1;
    std::vector<uint32_t> levelStart;
    for (const auto& level : m_levels) {
        levelStart.push_back(number);
        number += uint32_t(level.size());
    }
    for (size_t l = 0; l < m_levels.size(); ++l) {
        const auto& level = m_levels[l];
        for (size_t n = 0; n < level.size(); ++n) {
            const Node& node = level[n];
            const uint32_t nodeNumber = levelStart[l] + uint32_t(n);
            uint8_t* p = file.data() + size_t(nodeNumber) * nodeSize;
            NodeDescriptor descriptor;
            // Siblings link only within their level; 0 can mean none because node 0 is the header.
            descriptor.next = n + 1 < level.size() ? nodeNumber + 1 : 0;
            descriptor.previous = n > 0 ? nodeNumber - 1 : 0;
            descriptor.kind = node.kind;
            descriptor.height = node.height;
            descriptor.recordCount = uint16_t(node.records.size());
            descriptor.store(p);
            uint32_t offset = kNodeDescriptorSize;
            for (size_t r = 0; r < node.records.size(); ++r) {
                storeOffset(p, r, offset);
                std::memcpy(p + offset, node.records[r].data(), node.records[r].size());
                offset += uint32_t(node.records[r].size());
            }
            storeOffset(p, node.records.size(), offset);
        }
    }

    // Header node: header record, user data record, map record.
    uint8_t* h = file.data();
    NodeDescriptor headerDescriptor;
    headerDescriptor.kind = kHeaderNode;
    headerDescriptor.recordCount = 3;
    headerDescriptor.store(h);
    const bool empty = m_levels.empty();
    BTreeHeader header;
    header.treeDepth = uint16_t(m_levels.size());
    // The last level built has exactly one node, the root.
    header.rootNode = empty ? 0 : levelStart.back();
    header.leafRecords = m_leafRecords;
    header.firstLeafNode = empty ? 0 : 1;
    header.lastLeafNode = empty ? 0 : uint32_t(m_levels.front().size());
    header.nodeSize = uint16_t(nodeSize);
    header.maxKeyLength = m_shape.maxKeyLength;
    header.totalNodes = totalNodes;
    header.freeNodes = totalNodes - m_used;
    header.clumpSize = m_shape.clumpSize;
    header.keyCompareType = m_shape.compareType;
    header.attributes = m_shape.attributes;
    header.store(h + kNodeDescriptorSize);
    const uint32_t userDataOffset = kNodeDescriptorSize + BTreeHeader::kSize;
    const uint32_t mapOffset = userDataOffset + BTreeHeader::kUserDataSize;
    // Used nodes are contiguous from 0, header included; node 9 sets 0x40 in the map's second
    // byte.
    for (uint32_t n = 0; n < m_used; ++n)
        h[mapOffset + n / 8] |= uint8_t(0x80 >> (n % 8));
    storeOffset(h, 0, kNodeDescriptorSize);
    storeOffset(h, 1, userDataOffset);
    storeOffset(h, 2, mapOffset);
    // The map ends where the header node's four 2-byte offsets begin, which leaves it the
    // `nodeSize - 256` bytes that `maxNodes` counts on.
    storeOffset(h, 3, nodeSize - 8);
    return file;
}

} // namespace vantle::platform::hfsplus
