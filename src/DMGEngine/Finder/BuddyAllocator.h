#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vantle::finder {

// The block allocator of a ".DS_Store" file. The region after the file's 4-byte prefix is cut in
// halves again and again, so every block is 2^n bytes at an offset that is a multiple of its own
// size; the free lists are stored in the file and Finder keeps allocating from them later.
class BuddyAllocator {
public:
    static constexpr int kListCount = 32;
    using FreeLists = std::array<std::vector<std::uint32_t>, kListCount>;

    // The whole 2^31-byte region free: list 31 holds offset 0, every other list is empty.
    BuddyAllocator();

    // The offset of a free block of 2^width bytes. Takes the lowest block of the smallest
    // non-empty list at or above `width` and returns the halves it splits off to their lists.
    // A width above 31 or an exhausted region is a programming error (std::logic_error).
    std::uint32_t allocate(int width);

    // List n holds the offsets of the free blocks of 2^n bytes, ascending.
    const FreeLists& freeLists() const { return m_lists; }

    bool operator==(const BuddyAllocator&) const = default;

private:
    FreeLists m_lists;
};

} // namespace vantle::finder
