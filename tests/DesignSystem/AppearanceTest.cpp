#include "DesignSystem/Appearance.h"

#include "DesignSystem/AppearanceSetting.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSContainer.h"
#include "DesignSystem/Palette.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

using namespace vantle;
using DS::ColorToken;

namespace {

struct FixedColor {
    ColorToken token;
    QRgb light;
    QRgb dark;
};

class LightAfterwards : public ::testing::Test {
protected:
    void TearDown() override { Appearance::instance().setMode(Appearance::Mode::light); }
};

// How far apart two colours are, per channel.
int distance(QColor a, QColor b) {
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

} // namespace

TEST(Palette, FixedTokensHaveTheirLightAndDarkValues) {
    const FixedColor table[] = {
        {ColorToken::stage, 0xEDEDF0, 0x17171A},   {ColorToken::surface, 0xFFFFFF, 0x1E1E21},
        {ColorToken::raised, 0xF5F5F7, 0x26262A},  {ColorToken::raisedHover, 0xEEEEF1, 0x2D2D32},
        {ColorToken::field, 0xFFFFFF, 0x2A2A2F},   {ColorToken::success, 0x248A3D, 0x30D158},
        {ColorToken::warning, 0xB25000, 0xFF9F0A}, {ColorToken::danger, 0xD70015, 0xFF453A},
        {ColorToken::info, 0x0066CC, 0x64A8FF},    {ColorToken::guide, 0xFF2D78, 0xFF5C93},
    };
    for (const FixedColor& row : table) {
        EXPECT_EQ(DS::Palette::color(row.token, false), QColor::fromRgb(row.light)) << int(row.token);
        EXPECT_EQ(DS::Palette::color(row.token, true), QColor::fromRgb(row.dark)) << int(row.token);
    }
}

TEST(Palette, TranslucentTokensArePrimaryForegroundAtTheirOpacity) {
    const std::pair<ColorToken, double> table[] = {
        {ColorToken::hairline, 0.08}, {ColorToken::border, 0.12}, {ColorToken::gridDot, 0.09}};
    for (const auto& [token, opacity] : table) {
        const QColor light = DS::Palette::color(token, false);
        const QColor dark = DS::Palette::color(token, true);
        EXPECT_EQ(light.rgb() & 0xFFFFFF, 0x000000u);
        EXPECT_EQ(dark.rgb() & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_NEAR(light.alphaF(), opacity, 0.005);
        EXPECT_NEAR(dark.alphaF(), opacity, 0.005);
    }
}

TEST(Appearance, SettingTextsChooseTheMode) {
    EXPECT_EQ(Appearance::modeFromSetting("light"), Appearance::Mode::light);
    EXPECT_EQ(Appearance::modeFromSetting("dark"), Appearance::Mode::dark);
    for (const char* other : {"system", "", "Dark", "auto"})
        EXPECT_EQ(Appearance::modeFromSetting(other), Appearance::Mode::system) << other;
}

TEST_F(LightAfterwards, SystemWithoutASessionBusIsLight) {
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus is running here";
    Appearance::instance().setMode(Appearance::Mode::dark);
    Appearance::instance().setMode(Appearance::Mode::system);
    EXPECT_FALSE(Appearance::instance().isDark());
}

TEST_F(LightAfterwards, SwitchingTheAppearanceRecoloursAWidgetWithoutRebuildingIt) {
    Appearance::instance().setMode(Appearance::Mode::light);
    DSContainer* card = dsCard(nullptr, 12);
    card->resize(80, 60);
    EXPECT_EQ(card->grab().toImage().pixelColor(40, 30), QColor(0xFFFFFF));
    Appearance::instance().setMode(Appearance::Mode::dark);
    EXPECT_EQ(card->grab().toImage().pixelColor(40, 30), QColor(0x1E1E21));
    delete card;
}

TEST_F(LightAfterwards, ADisabledPrimaryButtonIsDrawnAtReducedOpacity) {
    Appearance::instance().setMode(Appearance::Mode::light);
    DSButton button(DSButton::Kind::primary, "Export");
    button.resize(button.sizeHint());
    ASSERT_EQ(button.height(), 28);
    const QColor enabled = button.grab().toImage().pixelColor(4, 14);
    EXPECT_LE(distance(enabled, QColor(0x007AFF)), 2);
    button.setEnabled(false);
    const QColor disabled = button.grab().toImage().pixelColor(4, 14);
    // 0.45 of the accent over the window's white surface.
    const QColor expected(qRound(0.45 * 0x00 + 0.55 * 255), qRound(0.45 * 0x7A + 0.55 * 255),
                          qRound(0.45 * 0xFF + 0.55 * 255));
    EXPECT_LE(distance(disabled, expected), 3) << disabled.name().toStdString();
}

TEST(AppearanceSetting, RawValuesAndTitles) {
    QStringList rows;
    for (const AppearanceSetting setting : allCases<AppearanceSetting>())
        rows << rawValue(setting) + QLatin1Char('|') + title(setting);
    EXPECT_EQ(rows, (QStringList{"system|System", "light|Light", "dark|Dark"}));
    EXPECT_FALSE(enumFromRawValue<AppearanceSetting>(QStringLiteral("auto")));
}
