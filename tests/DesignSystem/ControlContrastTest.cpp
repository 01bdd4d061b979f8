#include "DesignSystem/Appearance.h"
#include "DesignSystem/ControlColors.h"
#include "DesignSystem/Palette.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <cmath>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using DS::ColorToken;
using DS::ControlColors;

// WCAG's relative luminance of an opaque colour.
double luminance(QColor color) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(QColor a, QColor b) {
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// A token as it shows over an opaque colour below it.
QColor over(ColorToken token, bool dark, QColor below) {
    const QColor top = DS::Palette::color(token, dark);
    const double alpha = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * alpha + below.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + below.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + below.blueF() * (1 - alpha)));
}

// Every control that shows a chosen state, on every ground a page puts it on, in both
// appearances: the chosen fill stands out from the other by 3:1 and each label reads on its own
// fill at 4.5:1.
TEST(ControlColors, TheChosenStateStandsOutAndItsLabelReadsInBothAppearances) {
    struct Case {
        const char* control;
        ControlColors colors;
    };
    const Case cases[] = {
        {"segment", ControlColors::segment()},
        {"switch", ControlColors::toggleSwitch()},
    };
    for (const Case& c : cases) {
        for (const bool dark : {false, true}) {
            for (const ColorToken ground : {ColorToken::stage, ColorToken::surface, ColorToken::raised}) {
                const QColor below = DS::Palette::color(ground, dark);
                const QColor on = over(c.colors.onFill, dark, below);
                const QColor off = over(c.colors.offFill, dark, below);
                const std::string where = std::string(c.control) + (dark ? " dark" : " light") +
                                          " on ground " + std::to_string(int(ground));
                EXPECT_GE(contrast(on, off), 3.0) << where;
                if (c.colors.onInk) {
                    EXPECT_GE(contrast(over(*c.colors.onInk, dark, on), on), 4.5)
                        << where << ", chosen label";
                }
                if (c.colors.offInk) {
                    EXPECT_GE(contrast(over(*c.colors.offInk, dark, off), off), 4.5)
                        << where << ", other label";
                }
            }
        }
    }
}

class TabBarInDark : public ::testing::Test {
protected:
    void SetUp() override { Appearance::instance().setMode(Appearance::Mode::dark); }
    void TearDown() override { Appearance::instance().setMode(Appearance::Mode::light); }
};

// The design style draws a tab bar as a segmented control, from the same colours.
TEST_F(TabBarInDark, TheCurrentTabIsDrawnOnTheSelectedColourAndTheOthersOnTheTrack) {
    QTabBar bar;
    bar.setDocumentMode(true);
    bar.setDrawBase(false);
    bar.setExpanding(true);
    bar.addTab(QStringLiteral("Layers"));
    bar.addTab(QStringLiteral("Assets"));
    bar.resize(240, bar.sizeHint().height());
    const QImage picture = bar.grab().toImage();
    const ControlColors colors = ControlColors::segment();
    for (int index : {0, 1}) {
        const QRect tab = bar.tabRect(index);
        // Beside the label, inside the pill's rounded corners.
        const QColor shown = picture.pixelColor(tab.left() + 6, tab.center().y());
        const QColor expected = DS::Palette::color(index == 0 ? colors.onFill : colors.offFill, true);
        EXPECT_EQ(shown.rgb(), expected.rgb()) << "tab " << index;
    }
}

} // namespace
} // namespace vantle
