/*
 * Checks the preview of the installer window: the background with the app's icon, the Applications
 * folder and their labels drawn over it. The first tests call the rules for the label's text and
 * colour directly, and the later ones render a whole project and look for the results in its
 * pixels. previewProject() provides the shared layout, with the app centred at (170, 190) and the
 * folder at (470, 190), and tests change just the fields they are about. Expected positions are
 * worked out in points and multiplied by the preview's scale.
 */
#include "CanvasEngine/PreviewRenderer.h"

#include "PixelProbe.h"
#include "Platform/Images/WorkspaceIcons.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using namespace pixeltest;
namespace WorkspaceIcons = platform::images::WorkspaceIcons;

const QColor red(255, 0, 0), white(255, 255, 255), black(0, 0, 0);

// The suffix counts only with its dot and at the very end, so "app" and "Vantle.apps" stay whole,
// while ".app" alone leaves an empty label.
TEST(PreviewLabel, HidesATrailingAppInAnyLetterCase) {
    const struct {
        const char* label;
        const char* shown;
    } cases[] = {
        {"Vantle.app", "Vantle"},
        {"Vantle.APP", "Vantle"},
        {"Vantle.App", "Vantle"},
        {".app", ""},
        {"Vantle.apps", "Vantle.apps"},
        {"Applications", "Applications"},
        {"app", "app"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewRenderer::displayedLabel(QString::fromUtf8(c.label)), QString::fromUtf8(c.shown))
            << c.label;
}

// The last two fields are the expected answers for the same project, first in the light and then
// in the dark appearance.
struct LegibilityCase {
    const char* name;
    BackgroundFill fill;
    bool picture;
    bool lightInLight, lightInDark;
};

void PrintTo(const LegibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class LabelLegibility : public ::testing::TestWithParam<LegibilityCase> {};

TEST_P(LabelLegibility, FollowsTheFillsLuminanceOrTheAppearanceOverAPicture) {
    const LegibilityCase& c = GetParam();
    DMGProject project = plainProject(640, 400);
    project.background.fill = c.fill;
    if (c.picture) {
        project.background.image.emplace();
        // No asset with this id is inserted. The reference to a picture is enough to make the
        // appearance decide, whether or not its bytes are there.
        project.background.image->assetID = QStringLiteral("missing");
    }
    EXPECT_EQ(PreviewRenderer::prefersLightLabels(project, false), c.lightInLight);
    EXPECT_EQ(PreviewRenderer::prefersLightLabels(project, true), c.lightInDark);
}

const RGBAColor grey{0.5, 0.5, 0.5, 1};
const RGBAColor blackColour{0, 0, 0, 1};

INSTANTIATE_TEST_SUITE_P(
    Preview, LabelLegibility,
    ::testing::Values(
        LegibilityCase{"white", BackgroundFill::solid(RGBAColor::white), false, false, false},
        LegibilityCase{"mid_grey", BackgroundFill::solid(grey), false, false, true},
        LegibilityCase{"black", BackgroundFill::solid(blackColour), false, true, true},
        LegibilityCase{"black_to_white_averages_grey",
                       BackgroundFill::linear(blackColour, RGBAColor::white, 30), false, false, true},
        LegibilityCase{"radial_black_to_white", BackgroundFill::radial(blackColour, RGBAColor::white), false,
                       false, true},
        // Luminance 0.44: just below the light-appearance threshold.
        LegibilityCase{"dim_grey", BackgroundFill::solid({0.44, 0.44, 0.44, 1}), false, true, true},
        // Transparent white still counts as white: alpha is ignored.
        LegibilityCase{"transparent_white", BackgroundFill::solid({1, 1, 1, 0}), false, false, false},
        // Green weighs most: pure green has luminance 0.7152.
        LegibilityCase{"pure_green", BackgroundFill::solid({0, 1, 0, 1}), false, false, false},
        LegibilityCase{"white_with_picture", BackgroundFill::solid(RGBAColor::white), true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The two items are 300 points apart, which lets the label test search a strip of that width
// around each without overlap.
DMGProject previewProject(const RGBAColor& fill = RGBAColor::white) {
    DMGProject project = plainProject(640, 400, fill);
    project.appItem = {{170, 190}, QStringLiteral("Vantle.app")};
    project.applicationsItem = {{470, 190}, QStringLiteral("Applications")};
    return project;
}

// The size and centre are in points, the expected rectangle in pixels. An 80 point icon at (200,
// 120) and scale 0.75 is 60 pixels wide around (150, 90), so it starts at (120, 60).
struct IconCase {
    const char* name;
    double iconSize, scale;
    CanvasPoint centre;
    QRect expected; // pixels
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(PreviewIcon, IsCentredOnTheItemAtTheIconSize) {
    const IconCase& c = GetParam();
    DMGProject project = previewProject();
    project.window.iconSize = c.iconSize;
    project.appItem.center = c.centre;
    project.assets.insert(QStringLiteral("app-icon"), solidPNG(512, 512, red));
    const std::optional<QImage> image = PreviewRenderer::render(project, c.scale, false);
    ASSERT_TRUE(image.has_value());
    // Only the app's icon is red; labels are near-black and the folder is blue.
    QImage redOnly = image->convertToFormat(QImage::Format_ARGB32);
    // Whatever is not close to red is painted white, so that inkBounds measures the icon and not
    // the labels or the folder. A pixel that is kept has green of at most 100, at least 155 away
    // from white, and so is sure to count as ink.
    for (int y = 0; y < redOnly.height(); ++y)
        for (int x = 0; x < redOnly.width(); ++x)
            if (!isNear(colourAt(redOnly, x, y), red, 100))
                redOnly.setPixel(x, y, qRgb(255, 255, 255));
    EXPECT_EQ(inkBounds(redOnly, white), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewIcon,
    ::testing::Values(IconCase{"icon_128", 128, 1, {170, 190}, {106, 126, 128, 128}},
                      IconCase{"icon_128_at_2x", 128, 2, {170, 190}, {212, 252, 256, 256}},
                      IconCase{"icon_64", 64, 1, {100, 100}, {68, 68, 64, 64}},
                      IconCase{"icon_80_thumbnail", 80, 0.75, {200, 120}, {120, 60, 60, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected look of an icon box: the drawings over the window's fill.
QImage iconsOnWhite(const QList<QImage>& icons, int pixels) {
    QImage expected(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    for (const QImage& icon : icons)
        painter.drawImage(0, 0, icon);
    return expected;
}

// Pixel (x, y) of the region is compared with (x, y) of the expected image, which must be at least
// as large as the region. The region itself must lie inside the rendered image.
bool regionMatches(const QImage& image, const QRect& region, const QImage& expected, int tolerance) {
    for (int y = 0; y < region.height(); ++y)
        for (int x = 0; x < region.width(); ++x)
            if (!isNear(colourAt(image, region.x() + x, region.y() + y), colourAt(expected, x, y), tolerance))
                return false;
    return true;
}

TEST(PreviewIcon, WithoutAUsableAppIconTheGenericIconAndAFolderWithTheAliasBadgeAreShown) {
    const QImage genericApp = iconsOnWhite({WorkspaceIcons::genericApplication(128)}, 128);
    const QImage link = iconsOnWhite({WorkspaceIcons::folder(128), WorkspaceIcons::aliasBadge(128)}, 128);
    // Two ways to lack an icon: no asset at all, and an asset that cannot be decoded as a picture.
    // Both must lead to the same fallback.
    for (const QByteArray& icon : {QByteArray(), QByteArray("not a picture")}) {
        DMGProject project = previewProject();
        // Only the default-constructed array is null, so the first pass leaves the key out of the
        // project altogether.
        if (!icon.isNull())
            project.assets.insert(QStringLiteral("app-icon"), icon);
        const QImage image = *PreviewRenderer::render(project, 1, false);
        // The boxes are the item centres less half of 128: 170 − 64 = 106, 470 − 64 = 406 and 190
        // − 64 = 126.
        EXPECT_TRUE(regionMatches(image, {106, 126, 128, 128}, genericApp, 3));
        EXPECT_TRUE(regionMatches(image, {406, 126, 128, 128}, link, 3));
    }
}

struct LabelCase {
    const char* name;
    double iconSize, scale;
    RGBAColor fill;
    bool dark;
    QColor colour;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewLabelBox : public ::testing::TestWithParam<LabelCase> {};

// The label sits in a box max(1.4 × icon, 120 × scale) wide whose top is 9 × scale below the icon,
// centred on the item, in white or near-black.
TEST_P(PreviewLabelBox, LiesBelowTheIconInTheLegibleColour) {
    const LabelCase& c = GetParam();
    DMGProject project = previewProject(c.fill);
    project.window.iconSize = c.iconSize;
    project.window.textSize = 12;
    // Long enough to be shortened at each icon size used here. The other label, Applications, fits
    // its box, so one render covers both situations.
    project.appItem.label = QStringLiteral("A very long application name that will not fit.app");
    const QImage image = *PreviewRenderer::render(project, c.scale, c.dark);
    // A corner pixel, far from icons and labels, gives the fill as it was really rendered, so the
    // rounding of a grey need not be predicted.
    const QColor ground = colourAt(image, 2, 2);
    const double iconBottom = (190 + c.iconSize / 2) * c.scale;
    // A 128 point icon gives 1.4 × 128 = 179.2, while a 64 point one gives 89.6 and so falls back
    // to the minimum of 120.
    const double boxWidth = std::max(1.4 * c.iconSize, 120.0) * c.scale;
    const double boxTop = iconBottom + 9 * c.scale;
    // Starts at the bottom of the icon so that the icon's own pixels are not taken for label ink.
    const QRect below(0, int(iconBottom), 640 * c.scale, int(60 * c.scale));

    for (double centre : {170.0, 470.0}) {
        SCOPED_TRACE(centre);
        // 150 points to either side: x 20 to 320 for the app and 320 to 620 for the folder, so
        // neither label is counted with the other.
        const QRect column(int((centre - 150) * c.scale), below.y(), int(300 * c.scale), below.height());
        const QRect ink = inkBounds(image, ground, 64, column);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.top(), boxTop);
        EXPECT_LE(ink.top(), boxTop + 6 * c.scale); // the first line starts at the box's top
        EXPECT_LE(ink.bottom(), boxTop + 22 * c.scale);
        EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, centre * c.scale, 2 * c.scale);
        EXPECT_LE(ink.width(), boxWidth);
        if (centre == 170) { // the long name is shortened to about the box's width
            // Shortening removes whole characters, so the text may end somewhat short of the box.
            // Thirty points are allowed for that.
            EXPECT_GE(ink.width(), boxWidth - 30 * c.scale);
        }

        // The strongest ink of the label is its colour.
        QColor strongest = ground;
        // Below any real distance, so the first pixel is always taken.
        int strongestDistance = -1;
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x) {
                const QColor pixel = colourAt(image, x, y);
                // Edge pixels are blends of ground and label colour, so the pixel furthest from
                // the ground is the one with full ink. Red and green suffice because the grounds
                // and label colours used here are greys.
                const int distance =
                    std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green());
                if (distance > strongestDistance) {
                    strongestDistance = distance;
                    strongest = pixel;
                }
            }
        EXPECT_TRUE(isNear(strongest, c.colour, 6)) << strongest.name().toStdString();
    }
}

// The two grey cases share a fill and differ in appearance alone, which turns the label from white
// to near-black. The dark appearance on a white fill still gives near-black.
INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewLabelBox,
    ::testing::Values(LabelCase{"icon_128_on_white", 128, 1, RGBAColor::white, false, QColor(26, 26, 26)},
                      LabelCase{"icon_64_box_120", 64, 1, RGBAColor::white, true, QColor(26, 26, 26)},
                      LabelCase{"on_black_at_2x", 128, 2, blackColour, false, white},
                      LabelCase{"grey_in_dark_appearance", 96, 1, grey, true, white},
                      LabelCase{"grey_in_light_appearance", 96, 1, grey, false, QColor(26, 26, 26)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewLabel, IsShownWithoutItsAppSuffix) {
    DMGProject withSuffix = previewProject();
    withSuffix.appItem.label = QStringLiteral("Vantle.APP");
    DMGProject without = previewProject();
    without.appItem.label = QStringLiteral("Vantle");
    // QImage's equality compares the pixels, so the suffix may not even shift the label by one of
    // them.
    EXPECT_EQ(*PreviewRenderer::render(withSuffix, 1, false), *PreviewRenderer::render(without, 1, false));
}

TEST(Preview, IsTheSizeOfTheBackgroundWithoutStripAndRefusesWhatTheBackgroundRefuses) {
    // The 640 × 400 window is multiplied by the scale alone: 0.75 gives 480 × 300, and nothing is
    // added at the bottom.
    EXPECT_EQ(PreviewRenderer::render(previewProject(), 0.75, false)->size(), QSize(480, 300));
    EXPECT_EQ(PreviewRenderer::render(previewProject(), 2, true)->size(), QSize(1280, 800));
    DMGProject broken = previewProject();
    broken.window.width = std::nan("");
    // A window that is not a number wide has no image, and that is reported as an absent value.
    EXPECT_EQ(PreviewRenderer::render(broken, 1, false), std::nullopt);
    DMGProject hugeIcons = previewProject();
    hugeIcons.window.iconSize = 1e9;
    hugeIcons.window.textSize = 1e300;
    // Oversized icons and text do not count as a refusal. The image must exist, whatever it shows.
    EXPECT_TRUE(PreviewRenderer::render(hugeIcons, 1, false).has_value());
}

} // namespace
} // namespace vantle
