#include "Platform/HFSPlus/BTreeBuilder.h"

#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"
#include "Platform/Localization.h"

namespace vantle::platform::hfsplus {

using namespace format;

namespace {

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

BTreeBuilder::BTreeBuilder(Shape shape_, const std::vector<BTreeRecord>& input) : shape(shape_) {
    leafRecords = uint32_t(input.size());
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
            const uint32_t need = uint32_t(current[i].size()) + 2;
            if (need + kNodeDescriptorSize + 2 > shape.nodeSize)
                throw HFSPlusError(localized("A catalog record is too large for its B-tree node."));
            if (level.empty() || usedBytes + need > shape.nodeSize) {
                level.push_back(Node{height == 1 ? kLeafNode : kIndexNode, height, {}});
                nodeFirstKeys.push_back(firstKeys[i]);
                usedBytes = kNodeDescriptorSize + 2;
            }
            level.back().records.push_back(std::move(current[i]));
            usedBytes += need;
        }
        used += uint32_t(level.size());
        const bool top = level.size() == 1;
        levels.push_back(std::move(level));
        if (top)
            break;
        // The next level up points at each node of this one by the node's first key.
        uint32_t firstNumber = used - uint32_t(levels.back().size());
        current.clear();
        firstKeys.clear();
        for (size_t n = 0; n < nodeFirstKeys.size(); ++n) {
            std::vector<uint8_t> key = nodeFirstKeys[n];
            if (!(shape.attributes & kVariableIndexKeys)) {
                key.resize(size_t(shape.maxKeyLength) + 2, 0);
                put16(key.data(), shape.maxKeyLength);
            }
            std::vector<uint8_t> record = key;
            if (record.size() % 2)
                record.push_back(0);
            uint8_t pointer[4];
            put32(pointer, firstNumber + uint32_t(n));
            record.insert(record.end(), pointer, pointer + 4);
            current.push_back(std::move(record));
            firstKeys.push_back(std::move(key));
        }
        ++height;
    }
}

std::vector<uint8_t> BTreeBuilder::build(uint32_t totalNodes) const {
    if (totalNodes < used || totalNodes > maxNodes())
        throw HFSPlusError(localized("The volume holds too many items for its catalog."));
    const uint32_t nodeSize = shape.nodeSize;
    std::vector<uint8_t> file(size_t(totalNodes) * nodeSize, 0);

    // Node numbers: 0 is the header, then the leaves, then each index level upward.
    uint32_t number = 1;
    std::vector<uint32_t> levelStart;
    for (const auto& level : levels) {
        levelStart.push_back(number);
        number += uint32_t(level.size());
    }
    for (size_t l = 0; l < levels.size(); ++l) {
        const auto& level = levels[l];
        for (size_t n = 0; n < level.size(); ++n) {
            const Node& node = level[n];
            const uint32_t nodeNumber = levelStart[l] + uint32_t(n);
            uint8_t* p = file.data() + size_t(nodeNumber) * nodeSize;
            // Nodes of one level form a doubly linked list.
            put32(p, n + 1 < level.size() ? nodeNumber + 1 : 0);
            put32(p + 4, n > 0 ? nodeNumber - 1 : 0);
            p[8] = uint8_t(node.kind);
            p[9] = node.height;
            put16(p + 10, uint16_t(node.records.size()));
            uint32_t offset = kNodeDescriptorSize;
            for (size_t r = 0; r < node.records.size(); ++r) {
                put16(p + nodeSize - 2 * (r + 1), uint16_t(offset));
                std::memcpy(p + offset, node.records[r].data(), node.records[r].size());
                offset += uint32_t(node.records[r].size());
            }
            put16(p + nodeSize - 2 * (node.records.size() + 1), uint16_t(offset));
        }
    }

    // Header node: header record, 128-byte user data record, map record.
    uint8_t* h = file.data();
    h[8] = uint8_t(kHeaderNode);
    put16(h + 10, 3);
    uint8_t* rec = h + kNodeDescriptorSize;
    const bool empty = levels.empty();
    put16(rec + 0, uint16_t(levels.size()));                      // treeDepth
    put32(rec + 2, empty ? 0 : levelStart.back());                // rootNode
    put32(rec + 6, leafRecords);                                  // leafRecords
    put32(rec + 10, empty ? 0 : 1);                               // firstLeafNode
    put32(rec + 14, empty ? 0 : uint32_t(levels.front().size())); // lastLeafNode
    put16(rec + 18, uint16_t(nodeSize));                          // nodeSize
    put16(rec + 20, shape.maxKeyLength);                          // maxKeyLength
    put32(rec + 22, totalNodes);                                  // totalNodes
    put32(rec + 26, totalNodes - used);                           // freeNodes
    put32(rec + 32, shape.clumpSize);                             // clumpSize
    rec[36] = 0;                                                  // btreeType
    rec[37] = shape.compareType;                                  // keyCompareType
    put32(rec + 38, shape.attributes);                            // attributes
    const uint32_t mapOffset = kNodeDescriptorSize + 106 + 128;
    for (uint32_t n = 0; n < used; ++n)
        h[mapOffset + n / 8] |= uint8_t(0x80 >> (n % 8));
    put16(h + nodeSize - 2, uint16_t(kNodeDescriptorSize));
    put16(h + nodeSize - 4, uint16_t(kNodeDescriptorSize + 106));
    put16(h + nodeSize - 6, uint16_t(mapOffset));
    put16(h + nodeSize - 8, uint16_t(nodeSize - 8));
    return file;
}

} // namespace vantle::platform::hfsplus
