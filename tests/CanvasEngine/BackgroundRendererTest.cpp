/*
 * Renders small projects of known geometry and compares sampled pixels, ink bounds or whole images
 * with values worked out by hand or with a second render. The tests go from the bitmap's size
 * through fills and gradients to the placement of background pictures, then to the hook through
 * which a caller supplies a picture already scaled, and last to PNG and TIFF output and to
 * rendering on several threads. Projects are laid out in points but pixels are sampled, so a
 * sampled position is the point times the render scale. Parameterized tests keep their numbers in
 * a table below the test body.
 */
#include "CanvasEngine/BackgroundRenderer.h"

#include "Models/DesignTemplate.h"
#include "PixelProbe.h"
#include "Platform/Images/ImageDecoder.h"
#include "Platform/Images/ImageProperties.h"
#include "Support/TiffInfo.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace vantle {
namespace {

using namespace pixeltest;
namespace Renderer = BackgroundRenderer;

const QColor red(255, 0, 0), blue(0, 0, 255), white(255, 255, 255);

struct SizeCase {
    const char* name;
    double width, height, scale, extraBottom;
    QSize expected; // empty: refused
};

// GoogleTest finds this function by the type of its argument and prints the case's name with a
// failure; without it the struct would be shown as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class BitmapSize : public ::testing::TestWithParam<SizeCase> {};

// A side is its length in points times the scale, with the strip added to the height before
// scaling: 640 × 400 with a strip of 12 at scale 2 gives 1280 × (400 + 12) · 2 = 824. An empty
// expected size means that render must return no image at all.
TEST_P(BitmapSize, RoundsHalvesAwayFromZeroAndRefusesSizesItCannotHold) {
    const SizeCase& c = GetParam();
    Renderer::Options options;
    options.scale = c.scale;
    options.extraBottom = c.extraBottom;
    const std::optional<QImage> image = Renderer::render(plainProject(c.width, c.height), options);
    if (c.expected.isEmpty()) {
        EXPECT_FALSE(image.has_value());
        return;
    }
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), c.expected);
}

// NaN compares false with every number, so a plain "larger than the limit" check would let it
// through; the case below pins that it is refused.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// 641 × 401 at 0.5 is 320.5 × 200.5 and must become 321 × 201. The two large cases hit different
// limits: 40000 × 10 is only 400,000 pixels but has too long a side, while 20000 × 20000 comes to
// 400 million pixels. The last argument makes the case name part of the test name, so names must
// differ and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Renderer, BitmapSize,
                         ::testing::Values(SizeCase{"retina_with_strip", 640, 400, 2, 12, {1280, 824}},
                                           SizeCase{"halves_round_up", 641, 401, 0.5, 0, {321, 201}},
                                           SizeCase{"thumbnail", 640, 400, 0.75, 0, {480, 300}},
                                           SizeCase{"empty_window_is_one_pixel", 0, 0, 1, 0, {1, 1}},
                                           SizeCase{"negative_size_is_one_pixel", -20, -5, 1, 0, {1, 1}},
                                           SizeCase{"width_not_a_number", nan, 400, 1, 0, {}},
                                           SizeCase{"infinite_scale", 640, 400, infinity, 0, {}},
                                           SizeCase{"beyond_64_bits", 1e300, 400, 1, 0, {}},
                                           SizeCase{"side_too_long", 40000, 10, 1, 0, {}},
                                           SizeCase{"too_many_pixels", 20000, 20000, 1, 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two points are pixels of the bitmap at scale 1, so 199 and 99 are the last column and row of
// the 200 × 100 window.
struct LinearCase {
    const char* name;
    double angle;
    QPoint firstColourAt, secondColourAt;
};

void PrintTo(const LinearCase& c, std::ostream* os) {
    *os << c.name;
}

class LinearGradient : public ::testing::TestWithParam<LinearCase> {};

// A 200 × 100 window, red to blue: the ends of the gradient line reach the far corners.
TEST_P(LinearGradient, RunsFromTheFirstColourToTheSecondAlongTheAngle) {
    // The samples sit at pixel centres, half a pixel inside the ends of the gradient, and so are
    // not pure red or blue. From top to bottom that is 0.5 of 100 points, about 1.3 of 255 levels,
    // well within the tolerance of 6.
    DMGProject project = plainProject(200, 100);
    project.background.fill = BackgroundFill::linear(RGBAColor::fromBytes(255, 0, 0),
                                                     RGBAColor::fromBytes(0, 0, 255), GetParam().angle);
    const QImage image = rendered(project);
    const QPoint first = GetParam().firstColourAt, second = GetParam().secondColourAt;
    EXPECT_TRUE(isNear(colourAt(image, first.x(), first.y()), red, 6))
        << colourAt(image, first.x(), first.y()).name().toStdString();
    EXPECT_TRUE(isNear(colourAt(image, second.x(), second.y()), blue, 6))
        << colourAt(image, second.x(), second.y()).name().toStdString();
    EXPECT_TRUE(isNear(colourAt(image, 100, 50), QColor(128, 0, 128), 6)); // the centre is halfway
}

// Angles grow clockwise from left to right, as y points down: 30 starts at the top left corner,
// -30 at the bottom left. Whole turns drop out, so 405 behaves as 45.
INSTANTIATE_TEST_SUITE_P(Renderer, LinearGradient,
                         ::testing::Values(LinearCase{"angle_0_left_to_right", 0, {0, 50}, {199, 50}},
                                           LinearCase{"angle_90_top_to_bottom", 90, {100, 0}, {100, 99}},
                                           LinearCase{"angle_180_right_to_left", 180, {199, 50}, {0, 50}},
                                           LinearCase{"angle_270_bottom_to_top", 270, {100, 99}, {100, 0}},
                                           LinearCase{"angle_30_corner_to_corner", 30, {0, 0}, {199, 99}},
                                           LinearCase{"angle_minus_30", -30, {0, 99}, {199, 0}},
                                           LinearCase{"angle_405_is_45", 405, {0, 0}, {199, 99}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RadialGradient, IsCentredAboveTheMiddleAndShowsTheSecondColourBeyondItsRadius) {
    DMGProject project = plainProject(200, 100);
    project.background.fill =
        BackgroundFill::radial(RGBAColor::fromBytes(255, 0, 0), RGBAColor::fromBytes(0, 0, 255));
    // At 4 pixels a point the centre (100, 45) is pixel (400, 180), and 224 pixels to the right
    // are 56 points, half the radius.
    const QImage image = rendered(project, 4);
    // Centre (100, 45), radius hypot(200, 100) / 2 ≈ 111.8 points.
    EXPECT_TRUE(isNear(colourAt(image, 400, 180), red, 4));
    EXPECT_TRUE(isNear(colourAt(image, 400 + 224, 180), QColor(128, 0, 127), 6)); // half the radius
    EXPECT_TRUE(isNear(colourAt(image, 0, 399), blue, 0));                        // 113.6 out
    // Both bottom corners lie beyond the radius and must be exactly the second colour, hence the
    // tolerance of 0. The top left corner is nearer, because the centre sits above the middle, and
    // must still hold a trace of the first colour.
    EXPECT_TRUE(isNear(colourAt(image, 799, 399), blue, 0));
    EXPECT_FALSE(isNear(colourAt(image, 0, 0), blue, 0)); // 109.7 out: just inside
}

// PNG bytes of a picture of one colour without an alpha channel, as a photograph decodes.
QByteArray opaquePNG(int width, int height, const QColor& colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A render into a bitmap of the right size draws over whatever it held: where the fill and the
// picture do not hide every pixel (a translucent colour, an edge that cuts a pixel, a picture
// short of the window or seen through), it is cleared first.
TEST(Fill, LeavesNothingOfTheBitmapDrawnInto) {
    // The two colours differ in what matters here: a fill with the first hides what lies beneath
    // it, a fill with the second lets it show through.
    const RGBAColor opaque = RGBAColor::fromBytes(30, 120, 220), seeThrough{0.2, 0.6, 0.3, 0.5};
    struct Case {
        const char* name;
        DMGProject project;
        double scale = 2;
    };
    std::vector<Case> cases;
    const auto filled = [](double width, const BackgroundFill& fill) {
        DMGProject project = plainProject(width, 60);
        project.background.fill = fill;
        return project;
    };
    cases.push_back({"opaque", filled(101, BackgroundFill::solid(opaque))});
    cases.push_back({"translucent", filled(101, BackgroundFill::solid(seeThrough))});
    // 101 points at scale 1.5 are 151.5 pixels in a bitmap 152 wide, so even an opaque fill covers
    // only half of the last column. At scale 2 the edge falls on a whole pixel.
    cases.push_back({"edge cutting a pixel", filled(101, BackgroundFill::solid(opaque)), 1.5});
    cases.push_back({"opaque linear", filled(101, BackgroundFill::linear(opaque, RGBAColor::white, 30))});
    cases.push_back(
        {"linear, one colour translucent", filled(101, BackgroundFill::linear(opaque, seeThrough, 30))});
    // An angle that is not a number gives no direction to draw along. The case does not say what
    // should appear, only that the bitmap's old content must not.
    cases.push_back(
        {"linear at no angle", filled(101, BackgroundFill::linear(opaque, RGBAColor::white, std::nan("")))});
    cases.push_back({"radial, translucent centre", filled(101, BackgroundFill::radial(seeThrough, opaque))});
    cases.push_back({"radial, translucent edge", filled(101, BackgroundFill::radial(opaque, seeThrough))});

    // Pictures over a translucent fill.
    const struct {
        const char* name;
        QByteArray bytes;
        double opacity, scale;
        bool fillsWindow;
    } pictures[] = {
        {"opaque picture over the window", opaquePNG(50, 30, Qt::darkGreen), 1, 1, true},
        {"opaque picture seen through", opaquePNG(50, 30, Qt::darkGreen), 0.99, 1, true},
        {"opaque picture short of an edge", opaquePNG(50, 30, Qt::darkGreen), 1, 0.999, true},
        {"translucent picture", solidPNG(50, 30, QColor(0, 100, 0, 120)), 1, 1, true},
        {"picture smaller than the window", twoColourPNG(80, 40), 1, 1, false},
    };
    for (const auto& p : pictures) {
        DMGProject project = filled(101, BackgroundFill::solid(seeThrough));
        project.assets.insert(QStringLiteral("BG"), p.bytes);
        BackgroundImage picture;
        picture.assetID = QStringLiteral("BG");
        picture.opacity = p.opacity;
        picture.scale = p.scale;
        picture.fillsWindow = p.fillsWindow;
        project.background.image = picture;
        cases.push_back({p.name, project});
    }

    // The opaque cases mean something only if the decoded picture really has no alpha channel;
    // with one, they would repeat the translucent case.
    ASSERT_FALSE(Renderer::decodedPicture(opaquePNG(5, 5, Qt::red))->image.hasAlphaChannel());
    for (const Case& c : cases) {
        Renderer::Options options;
        options.scale = c.scale;
        // The bitmap must already have the size the render needs, since it is the reuse of its
        // memory that is being tested. The size is taken from a separate render, and magenta is in
        // none of the projects, so any remnant shows.
        QImage reused(rendered(c.project, c.scale).size(), QImage::Format_ARGB32_Premultiplied);
        reused.fill(Qt::magenta);
        ASSERT_TRUE(Renderer::render(c.project, options, reused, {}));
        // The reference starts out transparent, the state that clearing leaves. If both renders
        // agree to the last bit, nothing of the magenta has come through.
        QImage cleared(reused.size(), QImage::Format_ARGB32_Premultiplied);
        cleared.fill(Qt::transparent);
        ASSERT_TRUE(Renderer::render(c.project, options, cleared, {}));
        EXPECT_EQ(largestDifference(reused, cleared), 0) << c.name;
    }
}

// (50 + 12) · 2 gives 124 rows. The window ends at row 100, so row 123 is the last row of the
// strip and must have the fill's colour.
TEST(Fill, CoversTheStripBelowTheWindow) {
    DMGProject project = plainProject(100, 50, RGBAColor::fromBytes(10, 200, 30));
    const QImage image = rendered(project, 2, 12);
    ASSERT_EQ(image.height(), 124);
    EXPECT_EQ(colourAt(image, 100, 123), QColor(10, 200, 30));
}

struct PictureCase {
    const char* name;
    int pixelWidth, pixelHeight;
    double dpi;
    BackgroundImage placement;
    QRect expected; // in points of a 640 × 400 window, rendered at scale 1
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

// The asset ID has to match the key under which the tests insert their bytes, or the picture
// counts as missing and nothing is drawn.
BackgroundImage placed(ImageAlignment alignment, CanvasPoint offset = {}, double scale = 1,
                       bool fills = false) {
    BackgroundImage image;
    image.assetID = QStringLiteral("picture");
    image.alignment = alignment;
    image.offset = offset;
    image.scale = scale;
    image.fillsWindow = fills;
    return image;
}

class BackgroundPicture : public ::testing::TestWithParam<PictureCase> {};

// The picture is solid red on a white window, so the bounds of everything that is not white are
// the rectangle the picture was drawn in.
TEST_P(BackgroundPicture, IsSizedByItsResolutionAndPlacedByAlignmentAndOffset) {
    const PictureCase& c = GetParam();
    DMGProject project = plainProject(640, 400);
    project.assets.insert(QStringLiteral("picture"), solidPNG(c.pixelWidth, c.pixelHeight, red, c.dpi));
    project.background.image = c.placement;
    EXPECT_EQ(inkBounds(rendered(project), white), c.expected);
}

// Above 72 dpi a picture shrinks: 400 pixels at 144 dpi are 400 · 72 / 144 = 200 points. Below 72
// dpi it does not grow: 36 dpi would give 800 points, yet one point per pixel is expected. The
// offset is added after alignment, so the bottom right place (540, 350) moved by -10, -10 is (530,
// 340). Covering 640 × 400 with 100 × 50 scales by 8 to 800 × 400, which the window cuts to its
// own width.
INSTANTIATE_TEST_SUITE_P(
    Renderer, BackgroundPicture,
    ::testing::Values(
        PictureCase{
            "at_144_dpi_half_size", 400, 200, 144, placed(ImageAlignment::topLeading), {0, 0, 200, 100}},
        PictureCase{
            "at_36_dpi_point_per_pixel", 400, 200, 36, placed(ImageAlignment::topLeading), {0, 0, 400, 200}},
        PictureCase{"centred", 100, 50, 72, placed(ImageAlignment::center), {270, 175, 100, 50}},
        PictureCase{"top", 100, 50, 72, placed(ImageAlignment::top), {270, 0, 100, 50}},
        PictureCase{"trailing", 100, 50, 72, placed(ImageAlignment::trailing), {540, 175, 100, 50}},
        PictureCase{"bottom_leading", 100, 50, 72, placed(ImageAlignment::bottomLeading), {0, 350, 100, 50}},
        PictureCase{"bottom_trailing_inset_by_offset",
                    100,
                    50,
                    72,
                    placed(ImageAlignment::bottomTrailing, {-10, -10}),
                    {530, 340, 100, 50}},
        PictureCase{
            "scaled_by_half", 200, 100, 72, placed(ImageAlignment::center, {}, 0.5), {270, 175, 100, 50}},
        PictureCase{"offset_moves_right_and_down",
                    100,
                    50,
                    72,
                    placed(ImageAlignment::topLeading, {30, 20}),
                    {30, 20, 100, 50}},
        PictureCase{"covering_a_tall_window_is_cut",
                    100,
                    50,
                    72,
                    placed(ImageAlignment::center, {}, 1, true),
                    {0, 0, 640, 400}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackgroundPicture, CoveringTheWindowIgnoresTheStripBelowIt) {
    // 320 × 100 points covering 640 × 400 scales by 4 to 1280 × 400: its left edge is at −320, so
    // the red half ends at x 320, and the strip below the window keeps the fill.
    DMGProject project = plainProject(640, 400);
    project.assets.insert(QStringLiteral("picture"), twoColourPNG(320, 100));
    project.background.image = placed(ImageAlignment::center, {}, 1, true);
    const QImage image = rendered(project, 1, 12);
    // Enlarging by 4 smooths the border between the halves, so the samples keep 6 pixels away from
    // it on either side.
    EXPECT_TRUE(isNear(colourAt(image, 314, 200), red, 8));
    EXPECT_TRUE(isNear(colourAt(image, 326, 200), blue, 8));
    // Row 399 is the last of the window and row 400 the first of the strip. If the strip counted
    // as part of the area to cover, row 400 would be red as well.
    EXPECT_TRUE(isNear(colourAt(image, 300, 399), red, 8));
    EXPECT_EQ(colourAt(image, 300, 400), white);
}

TEST(BackgroundPicture, IsDrawnWithItsOpacity) {
    DMGProject project = plainProject(100, 100);
    project.assets.insert(QStringLiteral("picture"), solidPNG(100, 100, red));
    project.background.image = placed(ImageAlignment::center);
    project.background.image->opacity = 0.5;
    // Half of red over white leaves red at 255 and brings green and blue to 127.5, which may round
    // either way.
    EXPECT_TRUE(isNear(colourAt(rendered(project), 50, 50), QColor(255, 128, 128), 2));
}

// Three ways to have no picture: an ID without an asset, bytes in no image format, and a PNG cut
// after 60 bytes. The signature and the size header of a PNG take 33 bytes, so the last one can
// still tell its size but not deliver its pixels.
TEST(BackgroundPicture, MissingOrUndecodablePicturesDrawNothing) {
    const DMGProject plain = plainProject(100, 100);
    const QImage expected = rendered(plain);
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("not a picture"), solidPNG(10, 10, red).left(60)}) {
        DMGProject project = plain;
        project.background.image = placed(ImageAlignment::center);
        // A null array stands for the missing asset: nothing is inserted, and the ID points
        // nowhere.
        if (!bytes.isNull())
            project.assets.insert(QStringLiteral("picture"), bytes);
        EXPECT_EQ(rendered(project), expected);
    }
}

// A picture whose neighbouring pixels all differ, so a sampling point moved by any amount shows;
// without an alpha channel unless translucent, as a photograph decodes.
QByteArray detailedPNG(int width, int height, bool translucent) {
    QImage image(width, height, translucent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The factors wrap round at 256, so the values jump from one pixel to the next. The
    // translucent alpha runs from 40 to 254 and thus is never fully opaque or fully clear.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgba((x * 37 + y * 11) % 256, (x * 5 + y * 29) % 256, (x * y * 7) % 256,
                                 translucent ? 40 + (x * 13 + y * 3) % 215 : 255));
    // A scale of 1 records 72 dpi, so the picture measures as many points as it has pixels.
    return Renderer::pngData(image, 1).value_or(QByteArray());
}

struct KeptPictureCase {
    const char* name;
    double scale;
    BackgroundImage placement;
    bool translucent;
    // 0 where the picture's edges fall on whole pixels or outside the bitmap; a translucent edge
    // that cuts a pixel is blended in two steps instead of one and may round apart by up to 2.
    int tolerance;
};

void PrintTo(const KeptPictureCase& c, std::ostream* os) {
    *os << c.name;
}

BackgroundImage withOpacity(BackgroundImage image, double opacity) {
    image.opacity = opacity;
    return image;
}

class KeptScaledPicture : public ::testing::TestWithParam<KeptPictureCase> {};

// Renders the project twice, once with a source that hands over a copy scaled beforehand and once
// with the renderer scaling as it draws, and compares the two. The source uses the renderer's own
// scaledPicture(), so a difference means that the placement passed to it and the one used for
// drawing disagree.
TEST_P(KeptScaledPicture, DrawsWhatScalingWhileDrawingDraws) {
    const KeptPictureCase& c = GetParam();
    DMGProject project = plainProject(160, 100, {0.3, 0.6, 0.2, 1});
    project.assets.insert(QStringLiteral("picture"), detailedPNG(64, 40, c.translucent));
    project.background.image = c.placement;
    int asked = 0;
    const Renderer::ScaledPictureSource scaled = [&](const QString&, const QByteArray& bytes,
                                                     const Renderer::PicturePlacement& placement) {
        ++asked;
        return std::optional(Renderer::scaledPicture(Renderer::decodedPicture(bytes)->image, placement));
    };
    Renderer::Options options;
    options.scale = c.scale;
    // Checks that the case tests the kind of picture it claims to, since the tolerance depends on
    // translucency.
    ASSERT_EQ(
        Renderer::decodedPicture(project.assets.value(QStringLiteral("picture")))->image.hasAlphaChannel(),
        c.translucent);
    QImage image;
    ASSERT_TRUE(Renderer::render(project, options, image, {}, scaled));
    // Without this count the test would also pass if the source were never called and both renders
    // scaled while drawing.
    EXPECT_EQ(asked, 1);
    EXPECT_LE(largestDifference(image, rendered(project, c.scale)), c.tolerance);
}

// Covering 160 × 100 with 64 × 40 scales by exactly 2.5, so the edges meet the bitmap's. The third
// picture runs from -30.3 to 225.7 points across and leaves the bitmap on all sides. In the last
// case the left edge is at (160 - 70.4) / 2 + 0.3 = 45.1 points, or pixel 67.65, and so cuts a
// pixel.
INSTANTIATE_TEST_SUITE_P(
    Renderer, KeptScaledPicture,
    ::testing::Values(
        KeptPictureCase{"covering_the_window_at_4", 4, placed(ImageAlignment::center, {}, 1, true), false, 0},
        KeptPictureCase{"translucent_at_half_opacity", 2,
                        withOpacity(placed(ImageAlignment::topLeading, {10, 6}), 0.5), true, 0},
        KeptPictureCase{"reaching_past_the_bitmap_from_fractional_points", 3,
                        placed(ImageAlignment::topLeading, {-30.3, -7.1}, 4), false, 0},
        KeptPictureCase{"edges_cutting_pixels", 1.5,
                        withOpacity(placed(ImageAlignment::center, {0.3, 0.2}, 1.1), 0.7), true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The copy handed back is what is drawn, over exactly the pixels the placement says it covers.
TEST(KeptScaledPicture, TheCopyHandedBackIsWhatIsDrawn) {
    DMGProject project = plainProject(160, 100);
    project.assets.insert(QStringLiteral("picture"), detailedPNG(64, 40, false));
    project.background.image = placed(ImageAlignment::topLeading, {10, 6});
    std::optional<Renderer::PicturePlacement> seen;
    const Renderer::ScaledPictureSource scaled = [&](const QString&, const QByteArray&,
                                                     const Renderer::PicturePlacement& placement) {
        seen = placement;
        // A plain magenta copy of the size asked for takes the place of the real picture, so
        // magenta in the result can only have come from the source.
        QImage solid(placement.visible.size(), QImage::Format_ARGB32_Premultiplied);
        solid.fill(Qt::magenta);
        return std::optional(solid);
    };
    Renderer::Options options;
    options.scale = 2;
    QImage image;
    ASSERT_TRUE(Renderer::render(project, options, image, {}, scaled));
    ASSERT_TRUE(seen);
    const QRect visible = seen->visible;
    EXPECT_EQ(image.pixelColor(visible.topLeft()), QColor(Qt::magenta));
    // bottomRight() of a QRect is the last pixel inside it, so one step further out is the first
    // pixel that must not be covered.
    EXPECT_EQ(image.pixelColor(visible.bottomRight()), QColor(Qt::magenta));
    EXPECT_NE(image.pixelColor(visible.topLeft() - QPoint(1, 1)), QColor(Qt::magenta));
    EXPECT_NE(image.pixelColor(visible.bottomRight() + QPoint(1, 1)), QColor(Qt::magenta));
}

// In each case the result must equal a render without any source: the renderer has to fall back to
// its own scaling, or draw nothing where the picture lies outside. The count tells a refused copy,
// asked for once, from one that was never requested.
TEST(KeptScaledPicture, IsLeftUnusedWhenMissingOrOfAnotherSizeAndNotAskedForWhereNothingShows) {
    DMGProject project = plainProject(160, 100);
    project.assets.insert(QStringLiteral("picture"), detailedPNG(64, 40, false));
    const QImage wrongSize(1, 1, QImage::Format_ARGB32_Premultiplied);
    const struct {
        CanvasPoint offset;
        double scale;
        std::optional<QImage> answer;
        int asked;
    } cases[] = {
        {{5, 5}, 1.7, std::nullopt, 1},
        {{5, 5}, 1.7, wrongSize, 1},
        {{500, 5}, 1.7, wrongSize, 0},   // beyond the window
        {{150, 90}, -1.7, wrongSize, 0}, // mirrored
    };
    for (const auto& c : cases) {
        project.background.image = placed(ImageAlignment::topLeading, c.offset, c.scale);
        int asked = 0;
        const Renderer::ScaledPictureSource scaled = [&](const QString&, const QByteArray&,
                                                         const Renderer::PicturePlacement&) {
            ++asked;
            return c.answer;
        };
        Renderer::Options options;
        options.scale = 2;
        QImage image;
        ASSERT_TRUE(Renderer::render(project, options, image, {}, scaled));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(image, rendered(project, 2)) << c.offset.x;
    }
}

// A 200 × 100 picture in a square of 100 fits at factor 0.5 as 100 × 50 with 25 left above, and
// fills at factor 1 with 50 cut off on each side. A size with a zero or negative side has no
// usable proportions, and the rectangle itself comes back.
TEST(Fitted, PlacesContentInsideOrOverOrAcrossTheRectangle) {
    const QRectF square(0, 0, 100, 100);
    const struct {
        QSizeF size;
        ImageContentMode mode;
        QRectF expected;
    } cases[] = {
        {{200, 100}, ImageContentMode::fit, {0, 25, 100, 50}},
        {{200, 100}, ImageContentMode::fill, {-50, 0, 200, 100}},
        {{200, 100}, ImageContentMode::stretch, square},
        {{50, 100}, ImageContentMode::fit, {25, 0, 50, 100}},
        {{0, 100}, ImageContentMode::fit, square},
        {{100, -1}, ImageContentMode::fill, square},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Renderer::fitted(c.size, square, c.mode), c.expected) << int(c.mode);
}

// Bytes that are no picture give an empty optional from both functions, so callers have to check
// before using the result.
TEST(PointSize, ComesFromThePicturesResolution) {
    EXPECT_EQ(Renderer::pointSize(solidPNG(400, 200, red, 144)), QSizeF(200, 100));
    EXPECT_EQ(Renderer::pointSize(solidPNG(400, 200, red, 36)), QSizeF(400, 200));
    EXPECT_EQ(Renderer::pointSize("not a picture"), std::nullopt);
    EXPECT_EQ(Renderer::cgImage("not a picture"), std::nullopt);
    EXPECT_EQ(Renderer::cgImage(solidPNG(4, 3, red))->size(), QSize(4, 3));
}

TEST(PNGData, RecordsTheResolutionOfItsScale) {
    const QImage image = rendered(plainProject(40, 20), 2);
    for (double dpiScale : {1.0, 2.0}) {
        const std::optional<QByteArray> png = Renderer::pngData(image, dpiScale);
        ASSERT_TRUE(png.has_value());
        const auto properties = platform::images::ImageProperties::read(*png);
        ASSERT_TRUE(properties.has_value());
        // PNG stores its resolution in whole pixels per metre. 72 dpi is 2834.6, stored as 2835
        // and read back as 72.009, so an exact comparison would fail. The pixel size stays 80 × 40
        // for both scales, as only the recorded resolution changes.
        EXPECT_NEAR(properties->dpiWidth.value_or(0), 72 * dpiScale, 0.05);
        EXPECT_EQ(properties->pixelSize, QSize(80, 40));
    }
    EXPECT_EQ(Renderer::pngData(QImage(), 1), std::nullopt);
}

TEST(FinderBackground, TiffinfoReadsTwoLZWDirectoriesAt72And144) {
    if (!test::tiffinfoInstalled())
        GTEST_SKIP() << "tiffinfo (libtiff-tools) is not installed";
    DMGProject project;
    DesignTemplate::defaultStyle().apply(project);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("background.tiff"));
    Renderer::writeFinderBackground(project, path);

    const QStringList directories = test::tiffinfoDirectories(path);
    ASSERT_EQ(directories.size(), 2);
    // The height of 412 is the 400 points of the window plus a strip of 12. The second directory
    // has twice the pixels at twice the resolution, so both describe the same size in points.
    const struct { int width, height, dpi; } expected[] = {{640, 412, 72}, {1280, 824, 144}};
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(directories[index].toStdString());
        EXPECT_TRUE(directories[index].contains(QStringLiteral("Image Width: %1 Image Length: %2")
                                                    .arg(expected[index].width)
                                                    .arg(expected[index].height)));
        EXPECT_TRUE(directories[index].contains(
            QStringLiteral("Resolution: %1, %1 pixels/inch").arg(expected[index].dpi)));
        EXPECT_TRUE(directories[index].contains(QStringLiteral("Compression Scheme: LZW")));
    }

    // The larger page is the scale-2 render, pixel for pixel.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const platform::images::DecodedImage page = platform::images::ImageDecoder::decode(file.readAll());
    ASSERT_TRUE(page.succeeded()) << page.error.toStdString();
    // Images of different pixel formats never compare equal, so both sides are brought to the same
    // one first.
    QImage larger = page.image.convertToFormat(QImage::Format_RGB32);
    larger.setColorSpace({}); // the file says sRGB, which the render is drawn in
    EXPECT_EQ(larger, rendered(project, 2, 12).convertToFormat(QImage::Format_RGB32));
}

TEST(FinderBackground, AFailureThrowsAndLeavesTheEarlierFileAsItWas) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("background.tiff"));
    {
        // The block closes the file, which puts its bytes on disk before the failing call runs.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    // A width that is not a number is refused by the renderer, so the failure comes before there
    // is any image to write.
    DMGProject unrenderable = plainProject(nan, 400);
    try {
        Renderer::writeFinderBackground(unrenderable, path);
        FAIL() << "no error";
    } catch (const Renderer::RenderError& error) {
        EXPECT_EQ(error, RenderError(RenderError::Kind::failed));
        EXPECT_EQ(error.message(), QStringLiteral("The background image could not be rendered."));
    }
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");

    // Here the image can be rendered but its folder does not exist, so this error comes from
    // writing the file.
    EXPECT_THROW(
        Renderer::writeFinderBackground(plainProject(10, 10), folder.filePath(QStringLiteral("none/b.tiff"))),
        Renderer::RenderError);
}

TEST(Renderer, GivesTheSamePictureOnManyThreadsAtOnce) {
    DMGProject project;
    DesignTemplate::professional().apply(project);
    project.assets.insert(QStringLiteral("picture"), twoColourPNG(64, 32));
    project.background.image = placed(ImageAlignment::center, {}, 0.5, true);
    const QImage expected = rendered(project, 2);
    // The vector gets its full size before any thread starts, because the threads hold references
    // to its elements. Each writes only its own element, so no lock is needed.
    std::vector<QImage> results(8);
    std::vector<std::thread> threads;
    for (QImage& result : results)
        threads.emplace_back([&] {
            Renderer::Options options;
            options.scale = 2;
            // A refused render becomes a null image, which shows up as a mismatch in the final
            // comparison.
            result = Renderer::render(project, options).value_or(QImage());
        });
    // The results may be read only after every thread has been joined; destroying a thread that is
    // still joinable would also end the program.
    for (std::thread& thread : threads)
        thread.join();
    for (const QImage& result : results)
        EXPECT_EQ(result, expected);
}

} // namespace
} // namespace vantle
