#include "Platform/Images/WorkspaceIcons.h"

#include <functional>
#include <gtest/gtest.h>

namespace vantle::platform::images {
namespace {

TEST(WorkspaceIcons, EachIconFillsItsSquareAtEverySizeOnATransparentGround) {
    const std::pair<const char*, std::function<QImage(int)>> icons[] = {
        {"application", WorkspaceIcons::genericApplication},
        {"folder", WorkspaceIcons::folder},
        {"alias badge", WorkspaceIcons::aliasBadge},
    };
    for (const auto& [name, draw] : icons) {
        for (int pixels : {16, 32, 128, 512, 1024}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(pixels));
            const QImage icon = draw(pixels);
            EXPECT_EQ(icon.size(), QSize(pixels, pixels));
            EXPECT_TRUE(icon.hasAlphaChannel());
            EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(icon.pixel(pixels - 1, 0)), 0);
        }
    }
}

TEST(WorkspaceIcons, TheBadgeLeavesAllButTheLowerLeftCornerUntouched) {
    const QImage badge = WorkspaceIcons::aliasBadge(256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (x > 128 || y < 128) {
                ASSERT_EQ(qAlpha(badge.pixel(x, y)), 0) << x << "," << y;
            }
    EXPECT_EQ(qAlpha(badge.pixel(40, 210)), 255);
}

TEST(WorkspaceIcons, TheApplicationIconIsOpaqueInItsMiddle) {
    const QImage icon = WorkspaceIcons::genericApplication(128);
    EXPECT_EQ(qAlpha(icon.pixel(64, 100)), 255);
    EXPECT_EQ(qAlpha(WorkspaceIcons::folder(128).pixel(64, 64)), 255);
}

} // namespace
} // namespace vantle::platform::images
