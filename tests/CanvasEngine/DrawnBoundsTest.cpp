/*
 * Checks two promises of the renderer by drawing small projects and comparing pixels. A layer's
 * computed bounds must contain the ink it leaves, and repainting just an area of an existing image
 * must match a whole render. The second rests on the first, since the area to repaint is built
 * from those bounds. Small builders supply the shape, arrow and text styles, which the table of
 * cases and the redraw test share.
 */
#include "CanvasEngine/BackgroundRenderer.h"
#include "PixelProbe.h"

#include <gtest/gtest.h>
#include <limits>

namespace vantle {
namespace {

using namespace pixeltest;
namespace Renderer = BackgroundRenderer;

// Has to stay equal to the background colour passed to inkBounds, otherwise the empty canvas would
// itself count as ink.
const RGBAColor clear{0, 0, 0, 0};

ShapeStyle shape(ShapeKind kind, double strokeWidth, double cornerRadius = 0) {
    ShapeStyle style;
    style.kind = kind;
    style.fill = RGBAColor::fromBytes(200, 30, 30);
    style.stroke = RGBAColor::fromBytes(20, 20, 200);
    style.strokeWidth = strokeWidth;
    style.cornerRadius = cornerRadius;
    return style;
}

ArrowStyle arrow(double bend, ArrowHeadStyle head, double thickness, bool dashed = false) {
    ArrowStyle style;
    style.bend = bend;
    style.head = head;
    style.thickness = thickness;
    style.dashed = dashed;
    // Fixed for each arrow, so the chevron case puts a head of size 18 on a frame only 20 by 4.
    style.headSize = 18;
    return style;
}

TextStyle text(const char* words, double size, HorizontalAlignmentOption alignment,
               FontDesignOption design = FontDesignOption::system) {
    TextStyle style;
    // Some cases hold accented letters, so the literals must reach this point as UTF-8.
    style.text = QString::fromUtf8(words);
    style.size = size;
    style.alignment = alignment;
    style.design = design;
    style.weight = FontWeightOption::bold;
    return style;
}

struct BoundsCase {
    // Becomes the suffix of the generated test name, so it must be unique and use only ASCII
    // letters, digits and underscores.
    const char* name;
    LayerContent content;
    CanvasRect frame;
    double rotation = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BoundsCase; without it a failure would dump the raw bytes of the struct.
void PrintTo(const BoundsCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawnBounds : public ::testing::TestWithParam<BoundsCase> {};

// A redraw after a layer changed draws only inside the layer's bounds: ink outside them would
// be left behind on the canvas.
TEST_P(DrawnBounds, HoldEveryPixelTheLayerDraws) {
    const BoundsCase& c = GetParam();
    DMGProject project = plainProject(400, 300, clear);
    project.layers = {layer(c.content, c.frame)};
    project.layers[0].rotation = c.rotation;
    const std::optional<QRectF> bounds = Renderer::drawnBounds(project.layers[0], project);
    ASSERT_TRUE(bounds);
    // The fractional scale turns a stroke of 3 into 7.5 pixels, so edges get partly covered pixels
    // that the bounds must hold too.
    for (const double scale : {1.0, 2.5}) {
        const QImage image = rendered(project, scale);
        const QRect ink = inkBounds(image, QColor(0, 0, 0, 0), 0);
        ASSERT_FALSE(ink.isEmpty()) << "the layer draws something";
        // Bounds are in canvas units and ink is in image pixels. toAlignedRect rounds outwards, so
        // a left edge at 10.3 becomes 25.75 at scale 2.5 and then 25: the slack is less than one
        // pixel a side.
        const QRectF scaled(bounds->x() * scale, bounds->y() * scale, bounds->width() * scale,
                            bounds->height() * scale);
        EXPECT_TRUE(scaled.toAlignedRect().contains(ink))
            << scale << ": ink " << ink.x() << "," << ink.y() << " " << ink.width() << "×" << ink.height();
    }
}

// The cases favour layers whose ink can leave the frame: a line of height 0 with a stroke of 9,
// arrows bent either way, words too long for their frame, and turned layers.
INSTANTIATE_TEST_SUITE_P(
    Renderer, DrawnBounds,
    ::testing::Values(
        BoundsCase{"thick_stroked_rectangle",
                   LayerContent::shape(shape(ShapeKind::rectangle, 12)),
                   {60, 50, 120, 70}},
        BoundsCase{
            "rounded_rectangle", LayerContent::shape(shape(ShapeKind::rectangle, 3, 20)), {60, 50, 120, 70}},
        BoundsCase{"ellipse", LayerContent::shape(shape(ShapeKind::ellipse, 6)), {60, 50, 120, 70}},
        BoundsCase{"line", LayerContent::shape(shape(ShapeKind::line, 9)), {60, 50, 120, 0}},
        BoundsCase{
            "turned_rectangle", LayerContent::shape(shape(ShapeKind::rectangle, 4)), {100, 100, 160, 40}, 35},
        BoundsCase{
            "arrow_bent_down", LayerContent::arrow(arrow(0.6, ArrowHeadStyle::open, 5)), {60, 50, 200, 60}},
        BoundsCase{"arrow_bent_up_filled_head",
                   LayerContent::arrow(arrow(-0.8, ArrowHeadStyle::filled, 3)),
                   {60, 120, 200, 40}},
        BoundsCase{"short_dashed_chevron",
                   LayerContent::arrow(arrow(0, ArrowHeadStyle::chevron, 8, true)),
                   {150, 150, 20, 4}},
        BoundsCase{"centred_text",
                   LayerContent::text(text("Drag to Applications", 24, HorizontalAlignmentOption::center)),
                   {40, 40, 300, 60}},
        BoundsCase{"text_past_the_bottom",
                   LayerContent::text(text("Ågjpq Éxyz wide words overflowing a small frame", 22,
                                           HorizontalAlignmentOption::trailing, FontDesignOption::serif)),
                   {100, 60, 90, 20}},
        BoundsCase{"word_wider_than_its_frame",
                   LayerContent::text(text("Installationsprogramm", 30, HorizontalAlignmentOption::leading,
                                           FontDesignOption::monospaced)),
                   {120, 100, 40, 30}},
        BoundsCase{"turned_text",
                   LayerContent::text(text("Drag me", 28, HorizontalAlignmentOption::center)),
                   {100, 100, 150, 50},
                   -60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawnBounds, AreUnknownForASizeThatIsNotFinite) {
    const DMGProject project = plainProject(100, 100);
    DesignLayer wide = layer(LayerContent::shape(shape(ShapeKind::rectangle, 1)),
                             {0, 0, std::numeric_limits<double>::infinity(), 10});
    EXPECT_FALSE(Renderer::drawnBounds(wide, project));
    DesignLayer headless = layer(LayerContent::arrow(arrow(0, ArrowHeadStyle::open, 2)), {0, 0, 50, 10});
    // The frame is finite here, so checking the frame alone would not be enough to get an empty
    // result.
    headless.content.asArrow()->headSize = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(Renderer::drawnBounds(headless, project));
}

// Paints the changed project over an image of the old one, inside the area only, and expects
// exactly what a full render of the changed project gives.
TEST(Renderer, ARedrawOfAnAreaGivesTheWholeRenderThere) {
    DMGProject before = plainProject(300, 200);
    before.background.fill =
        BackgroundFill::linear(RGBAColor::fromBytes(10, 90, 200), RGBAColor::fromBytes(250, 200, 120), 30);
    before.assets.insert(QStringLiteral("BG"), twoColourPNG(90, 60));
    BackgroundImage picture;
    picture.assetID = QStringLiteral("BG");
    picture.fillsWindow = false;
    picture.scale = 1.37; // edges that cut pixels
    picture.offset = {3.3, -7.7};
    picture.opacity = 0.8;
    before.background.image = picture;
    before.layers = {
        layer(LayerContent::shape(shape(ShapeKind::ellipse, 4)), {30, 30, 80, 50}),
        layer(LayerContent::text(text("Over the picture", 20, HorizontalAlignmentOption::center)),
              {40, 60, 200, 40})};
    DMGProject after = before;
    // The new x of 91.3 lands between pixels at each tested scale, for example at 136.95 for 1.5.
    after.layers[0].frame.x += 61.3;
    after.layers[0].rotation = 12;
    // Both bounds are needed: the old one to wipe the ellipse where it was, the new one to draw it
    // where it went.
    const QRectF area =
        *Renderer::drawnBounds(before.layers[0], before) | *Renderer::drawnBounds(after.layers[0], after);

    for (const double scale : {1.0, 1.5, 4.0}) {
        // Rendered anew for each scale, because redraw writes into the image it is given.
        QImage image = rendered(before, scale);
        Renderer::Options options;
        options.scale = scale;
        ASSERT_TRUE(Renderer::redraw(after, options, image, area, {}));
        // The whole image is compared, so a stray change outside the area fails as well.
        EXPECT_EQ(largestDifference(image, rendered(after, scale)), 0) << scale;
        // Shows that the edit is visible at all; otherwise a redraw that did nothing could pass
        // the check above.
        EXPECT_NE(largestDifference(image, rendered(before, scale)), 0) << scale;
    }

    // A turned picture layer across those rows is left to a whole render.
    DMGProject turned = after;
    turned.assets.insert(QStringLiteral("LOGO"), twoColourPNG(64, 48));
    DesignLayer logo =
        layer(LayerContent::image({QStringLiteral("LOGO"), ImageContentMode::fill}), {200, 40, 60, 40});
    logo.rotation = 10;
    // Goes in at index 0, so the ellipse moves to index 1 and layers[0] below means the picture.
    // Its frame shares rows with the ellipse (y 40 to 80 against 30 to 80) but starts at x 200,
    // right of the moved ellipse's frame, which ends at 171.3.
    turned.layers.prepend(logo);
    QImage image = rendered(turned, 2);
    // QImage shares its pixels until one copy is written to, so this keeps the state from before
    // the call.
    const QImage kept = image;
    Renderer::Options options;
    options.scale = 2;
    EXPECT_FALSE(Renderer::redraw(turned, options, image, area, {}));
    // A refusal must come before any drawing, so that the caller still holds an intact image.
    EXPECT_EQ(image, kept);
    turned.layers[0].rotation = 0;
    EXPECT_TRUE(Renderer::redraw(turned, options, image, area, {})) << "a picture layer that is not turned";

    // The project is 300 by 200, so a 10 by 10 image cannot be a render of it; it must be refused
    // and keep its green.
    QImage other(10, 10, QImage::Format_ARGB32_Premultiplied);
    other.fill(Qt::green);
    EXPECT_FALSE(Renderer::redraw(after, {}, other, area, {})) << "an image of another size";
    EXPECT_EQ(other.pixelColor(5, 5), QColor(Qt::green));
}

} // namespace
} // namespace vantle
