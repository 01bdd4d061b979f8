#include "DMGEngine/Finder/FinderViewSettings.h"

#include "PythonPlist.h"

#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vantle::finder {
namespace {

TEST(FinderViewSettingsTest, WindowBoundsDropFractionsAndAddTheTitleBar) {
    struct Case {
        double x, y, width, height;
        const char* bounds;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {200, 140, 640, 400, "{{200, 140}, {640, 432}}"},
        {200, 140, 640, 400.7, "{{200, 140}, {640, 432}}"},
        {-10.6, 140.9, 640.99, 399.5, "{{-10, 140}, {640, 431}}"},
        {nan, 1e300, -1e300, 0, "{{0, 9223372036854775807}, {-9223372036854775808, 32}}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FinderViewSettings::windowBounds(c.x, c.y, c.width, c.height),
                  QString::fromLatin1(c.bounds));
}

using PythonPlist::typed;

class FinderViewSettingsPythonTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PythonPlist::available())
            GTEST_SKIP() << "python3 is not installed";
    }
};

TEST_F(FinderViewSettingsPythonTest, BrowserWindowSettingsDecodeWithTheirTypes) {
    const QJsonObject expected{
        {"ContainerShowSidebar", typed("bool", false)},
        {"PreviewPaneVisibility", typed("bool", false)},
        {"ShowPathbar", typed("bool", false)},
        {"ShowSidebar", typed("bool", false)},
        {"ShowStatusBar", typed("bool", false)},
        {"ShowTabView", typed("bool", false)},
        {"ShowToolbar", typed("bool", false)},
        {"SidebarWidth", typed("int", 0)},
        {"WindowBounds", typed("str", "{{200, 140}, {640, 432}}")},
    };
    EXPECT_EQ(PythonPlist::decoded(FinderViewSettings::browserWindow(200, 140, 640, 400.7)), expected);
}

TEST_F(FinderViewSettingsPythonTest, IconViewSettingsDecodeWithTheirTypes) {
    const QByteArray alias = QByteArray::fromHex("000000000152000200004465");
    for (const bool preview : {false, true}) {
        const QJsonObject expected{
            {"viewOptionsVersion", typed("int", 1)},
            {"arrangeBy", typed("str", "none")},
            {"backgroundColorBlue", typed("float", 1.0)},
            {"backgroundColorGreen", typed("float", 1.0)},
            {"backgroundColorRed", typed("float", 1.0)},
            {"backgroundType", typed("int", 2)},
            {"gridOffsetX", typed("float", 0.0)},
            {"gridOffsetY", typed("float", 0.0)},
            {"gridSpacing", typed("float", 100.0)},
            {"iconSize", typed("float", 128.0)},
            {"labelOnBottom", typed("bool", true)},
            {"scrollPositionX", typed("float", 0.0)},
            {"scrollPositionY", typed("float", 0.0)},
            {"showIconPreview", typed("bool", preview)},
            {"showItemInfo", typed("bool", false)},
            {"textSize", typed("float", 13.0)},
            {"backgroundImageAlias", typed("bytes", QString::fromLatin1(alias.toHex()))},
        };
        const QByteArray plist = FinderViewSettings::iconView({128, 13, preview, alias});
        EXPECT_EQ(PythonPlist::decoded(plist), expected) << "showIconPreview " << preview;
    }
}

} // namespace
} // namespace vantle::finder
