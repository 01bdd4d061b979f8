#pragma once

#include <cstdint>
#include <vector>

namespace vantle::platform::hfsplus {

// One leaf record of a B-tree file: its key (starting with the 2-byte key length) and its data.
struct BTreeRecord {
    std::vector<uint8_t> key;
    std::vector<uint8_t> data;
};

// Lays out a complete B-tree file (header node, leaves, index levels) from records already in
// key order, filling each node before starting the next, as a freshly formatted Mac volume would
// after a compaction.
class BTreeBuilder {
public:
    struct Shape {
        uint32_t nodeSize = 4096;
        uint16_t maxKeyLength = 0;
        uint32_t attributes = 0; // big keys, variable index keys
        uint8_t compareType = 0;
        uint32_t clumpSize = 0;
    };

    BTreeBuilder(Shape shape, const std::vector<BTreeRecord>& records);

    // Nodes the tree occupies (header node included).
    uint32_t usedNodes() const { return m_used; }
    // The file's bytes with `totalNodes` nodes (at least usedNodes()); unused nodes stay zero.
    // Fails when the header's map cannot describe that many nodes (this writer adds no map nodes).
    std::vector<uint8_t> build(uint32_t totalNodes) const;
    // Most nodes the header node's map can describe.
    uint32_t maxNodes() const { return (m_shape.nodeSize - 256) * 8; }

private:
    struct Node {
        int8_t kind;
        uint8_t height;
        std::vector<std::vector<uint8_t>> records; // key and data, padded to an even length
    };
    Shape m_shape;
    std::vector<std::vector<Node>> m_levels; // m_levels[0] are the leaves
    uint32_t m_leafRecords = 0;
    uint32_t m_used = 1;
};

} // namespace vantle::platform::hfsplus
