/*
 * Checks which offsets BuddyAllocator hands out for widths given as powers of two, and what its
 * free lists then hold.
 */
#include "DMGEngine/Finder/BuddyAllocator.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace vantle::finder {
namespace {

TEST(BuddyAllocatorTest, SplitsTheLowestBlockAndKeepsTheUpperHalvesFree) {
    BuddyAllocator allocator;
    // Halving the 2^31 region down to 2^5 leaves one free block at each of 32, 64 and so on up to
    // 2^30; the next three calls draw on these.
    EXPECT_EQ(allocator.allocate(5), 0u);
    EXPECT_EQ(allocator.allocate(12), 4096u);
    EXPECT_EQ(allocator.allocate(5), 32u);
    EXPECT_EQ(allocator.allocate(11), 2048u);
    // A second block of 2^12 comes from splitting 8192: it takes the lower half.
    EXPECT_EQ(allocator.allocate(12), 8192u);

    const auto& lists = allocator.freeLists();
    EXPECT_EQ(lists[12], (std::vector<std::uint32_t>{12288}));
    EXPECT_TRUE(lists[13].empty());
    EXPECT_EQ(lists[14], (std::vector<std::uint32_t>{16384}));
    EXPECT_TRUE(lists[31].empty());
}

TEST(BuddyAllocatorTest, WidthsBeyondTheRegionAndExhaustionAreProgrammingErrors) {
    BuddyAllocator allocator;
    EXPECT_THROW(allocator.allocate(32), std::logic_error);
    // Offset 0 shows that the refused width 32 took nothing. This call then uses up the whole
    // region.
    EXPECT_EQ(allocator.allocate(31), 0u);
    EXPECT_THROW(allocator.allocate(0), std::logic_error);
}

} // namespace
} // namespace vantle::finder
