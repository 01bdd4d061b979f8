#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vantle::platform::hfsplus {

// The allocation file's bits: one per allocation block, the most significant bit of each byte
// first, set when the block is in use. The bytes are the file's own, so they can be written as
// they are; bits beyond the volume's blocks are never looked at.
class AllocationBitmap {
public:
    AllocationBitmap() = default;
    AllocationBitmap(uint64_t blocks, std::vector<uint8_t> bytes)
        : m_blocks(blocks), m_bytes(std::move(bytes)) {
        m_bytes.resize(std::max<size_t>(m_bytes.size(), size_t((blocks + 7) / 8)), 0);
    }

    uint64_t blocks() const { return m_blocks; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

    bool isUsed(uint64_t block) const {
        return block < m_blocks && (m_bytes[size_t(block / 8)] >> (7 - block % 8)) & 1;
    }
    bool allUsed(uint64_t first, uint64_t count) const {
        for (uint64_t b = first; b < first + count; ++b)
            if (!isUsed(b))
                return false;
        return true;
    }
    void mark(uint64_t first, uint64_t count) {
        for (uint64_t b = first; b < first + count && b < m_blocks; ++b)
            m_bytes[size_t(b / 8)] |= uint8_t(0x80 >> (b % 8));
    }
    // Every bit set in `other` set here too.
    void add(const AllocationBitmap& other) {
        for (size_t i = 0; i < m_bytes.size() && i < other.m_bytes.size(); ++i)
            m_bytes[i] |= other.m_bytes[i];
    }
    uint64_t usedCount() const {
        uint64_t used = 0;
        for (uint64_t b = 0; b < m_blocks; ++b)
            used += isUsed(b);
        return used;
    }
    // One past the highest block in use below `limit`; 0 when none is.
    uint64_t endOfUse(uint64_t limit) const {
        for (uint64_t b = std::min(limit, m_blocks); b > 0; --b)
            if (isUsed(b - 1))
                return b;
        return 0;
    }

private:
    uint64_t m_blocks = 0;
    std::vector<uint8_t> m_bytes;
};

} // namespace vantle::platform::hfsplus
