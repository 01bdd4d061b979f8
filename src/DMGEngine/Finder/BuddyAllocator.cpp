/*
 * Hands out power-of-two blocks by splitting larger free ones, keeping the unused halves in
 * per-size lists.
 */
#include "DMGEngine/Finder/BuddyAllocator.h"

#include <algorithm>
#include <stdexcept>

namespace vantle::finder {

BuddyAllocator::BuddyAllocator() {
    m_lists[31].push_back(0);
}

std::uint32_t BuddyAllocator::allocate(int width) {
    if (width < 0 || width >= kListCount)
        throw std::logic_error("buddy allocation wider than 2^31 bytes");
    int k = width;
    while (k < kListCount && m_lists[k].empty())
        ++k;
    if (k == kListCount)
        throw std::logic_error("buddy allocator has no free block left");

    auto& source = m_lists[k];
    std::sort(source.begin(), source.end());
    const std::uint32_t offset = source.front();
    source.erase(source.begin());

    // Splitting a block of 2^k leaves its upper halves free, one per smaller size.
    for (int j = k - 1; j >= width; --j) {
        // On a fresh allocator, allocate(5) returns 0 and frees 32, 64, 128 and so on up to 2^30,
        // one in each list from 5 to 30; allocate(12) then returns 4096.
        auto& list = m_lists[j];
        list.insert(std::upper_bound(list.begin(), list.end(), offset + (std::uint32_t(1) << j)),
                    offset + (std::uint32_t(1) << j));
    }
    return offset;
}

} // namespace vantle::finder
