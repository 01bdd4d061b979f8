/*
 * Builds small projects in memory, renders them with BackgroundRenderer and checks the resulting
 * pixels for shapes, arrows, text and pictures. The usual path is that a helper fills in a style,
 * layer() puts it in a frame, plainProject() supplies a white canvas and rendered() returns a
 * QImage. That image is read either as a bounding box of ink or as single pixels. Frames are in
 * points, so a test rendering at scale 4 or 8 multiplies its coordinates by that scale before
 * probing. The tests share constants but no mutable state, so their order does not matter.
 */
#include "CanvasEngine/BackgroundRenderer.h"
#include "PixelProbe.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using namespace pixeltest;
namespace Renderer = BackgroundRenderer;

// Used with exact equality as well as with tolerances, so an exact probe has to sit away from
// antialiased edges, where red and white blend.
const QColor red(255, 0, 0), white(255, 255, 255);
const RGBAColor redColour = RGBAColor::fromBytes(255, 0, 0);

ShapeStyle filledRectangle(double cornerRadius = 0) {
    ShapeStyle style;
    style.kind = ShapeKind::rectangle;
    style.fill = redColour;
    style.cornerRadius = cornerRadius;
    return style;
}

// The cases fill these fields by position, and the five flags share one type, so reordering them
// would change the cases without a compile error. The last flag is the expected outcome, the other
// four are inputs.
struct VisibilityCase {
    const char* name;
    bool hidden, locked, excluded, decorations, drawn;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const VisibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class LayerVisibility : public ::testing::TestWithParam<VisibilityCase> {};

TEST_P(LayerVisibility, HiddenAndExcludedLayersAreLeftOut) {
    const VisibilityCase& c = GetParam();
    DMGProject project = plainProject(100, 100);
    DesignLayer square = layer(LayerContent::shape(filledRectangle()), {10, 10, 20, 20});
    square.isHidden = c.hidden;
    square.isLocked = c.locked;
    project.layers = {square};
    // Options are passed to the renderer directly here because rendered() builds its own and sets
    // just the scale and the extra bottom.
    Renderer::Options options;
    // With decorations off, even a visible layer that is neither hidden nor excluded has to be
    // missing from the image.
    options.includeDecorations = c.decorations;
    // The other branch excludes a fresh random id, which shows that an exclusion naming no layer
    // of the project removes nothing.
    if (c.excluded)
        options.excludingLayer = square.id;
    else
        options.excludingLayer = QUuid::createUuid();
    const QImage image = *Renderer::render(project, options);
    // An empty QRect is what inkBounds returns when no pixel differs from the ground, so one
    // comparison covers both outcomes: drawn exactly in its frame, or absent.
    EXPECT_EQ(inkBounds(image, white), c.drawn ? QRect(10, 10, 20, 20) : QRect());
}

// The last argument turns the case's name into the test's name, so names must be unique within the
// suite and use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Renderer, LayerVisibility,
                         ::testing::Values(VisibilityCase{"visible", false, false, false, true, true},
                                           VisibilityCase{"hidden", true, false, false, true, false},
                                           VisibilityCase{"locked_is_drawn", false, true, false, true, true},
                                           VisibilityCase{"excluded", false, false, true, true, false},
                                           VisibilityCase{"decorations_off", false, false, false, false,
                                                          false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layers, AreDrawnInOrderWithTheirOpacity) {
    DMGProject project = plainProject(100, 100);
    ShapeStyle blueSquare = filledRectangle();
    blueSquare.fill = RGBAColor::fromBytes(0, 0, 255);
    // Covers x 20 to 40 while the red layer covers 0 to 30. That leaves three zones to probe: red
    // alone, both together and blue alone.
    DesignLayer top = layer(LayerContent::shape(blueSquare), {20, 0, 20, 20});
    top.opacity = 0.5;
    // The list runs from bottom to top: the half-opaque blue layer comes last and is blended over
    // the red one. Swapped, the pixel at x 25 would be pure red.
    project.layers = {layer(LayerContent::shape(filledRectangle()), {0, 0, 30, 20}), top};
    const QImage image = rendered(project);
    EXPECT_EQ(colourAt(image, 10, 10), red);                                // lower layer alone
    EXPECT_TRUE(isNear(colourAt(image, 25, 10), QColor(128, 0, 128), 2));   // half over red
    EXPECT_TRUE(isNear(colourAt(image, 35, 10), QColor(128, 128, 255), 2)); // half over white
}

TEST(Layers, TurnClockwiseAboutTheirFramesCentre) {
    DMGProject project = plainProject(200, 200);
    DesignLayer bar = layer(LayerContent::shape(filledRectangle()), {50, 90, 100, 20});
    // The frame's centre is (100, 100), so a quarter turn swaps the sides around that point: 100 ×
    // 20 at (50, 90) becomes 20 × 100 at (90, 50).
    bar.rotation = 90;
    project.layers = {bar};
    EXPECT_EQ(inkBounds(rendered(project), white), QRect(90, 50, 20, 100));

    // Clockwise on screen: the right end of a bar turned by 30° goes down.
    project.layers[0].rotation = 30;
    const QImage turned = rendered(project);
    // From the centre this point is 40 right and 25 down. Along the turned bar that is 40 × 0.866
    // + 25 × 0.5 = 47, within its half length of 50, and about 1.7 across, within its half height
    // of 10. Its mirror image above the centre is about 42 across, so it would be red only if the
    // bar turned the other way.
    EXPECT_EQ(colourAt(turned, 140, 125), red);
    EXPECT_EQ(colourAt(turned, 140, 75), white);
}

struct CornerCase {
    const char* name;
    double cornerRadius;
    // A default QPointF, (0, 0), stands for no empty point, so that position cannot itself be used
    // as a probe.
    QPointF filledPoint, emptyPoint; // in points of a 40 × 20 rectangle at (10, 10); empty: none
};

void PrintTo(const CornerCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeCorners : public ::testing::TestWithParam<CornerCase> {};

TEST_P(ShapeCorners, AreClampedToHalfTheShorterSide) {
    const CornerCase& c = GetParam();
    DMGProject project = plainProject(60, 40);
    project.layers = {layer(LayerContent::shape(filledRectangle(c.cornerRadius)), {10, 10, 40, 20})};
    // Eight pixels per point let a probe land a fraction of a point from an edge. For example 10.1
    // × 8 truncates to pixel 80, the first one inside the rectangle, and 29.9 × 8 to 239, the last
    // row inside it.
    const QImage image = rendered(project, 8);
    const auto pixel = [&](QPointF point) { return colourAt(image, int(point.x() * 8), int(point.y() * 8)); };
    EXPECT_EQ(pixel(c.filledPoint), red);
    // Square corners have no uncovered point inside the frame, so those cases check the filled
    // corner alone.
    if (!c.emptyPoint.isNull()) {
        EXPECT_EQ(pixel(c.emptyPoint), white);
    }
}

// With radius 10, (12.5, 12.5) is 7.5 × √2 = 10.6 from the circle's centre at (20, 20) and stays
// white. With radius 4 the same point is 2.1 from (14, 14) and is filled, so the probe tells the
// two radii apart.
INSTANTIATE_TEST_SUITE_P(
    Renderer, ShapeCorners,
    ::testing::Values(
        // Radius 10: the ends are half circles about (20, 20) and (40, 20).
        CornerCase{"radius_50_becomes_10", 50, {11, 20}, {12.5, 12.5}},
        CornerCase{"radius_10", 10, {11, 20}, {12.5, 12.5}},
        // Radius 4: the corner circle is about (14, 14), so (12.5, 12.5) is inside, (10.5, 10.5) not.
        CornerCase{"radius_4", 4, {12.5, 12.5}, {10.3, 10.3}},
        CornerCase{"negative_radius_is_square", -5, {10.1, 10.1}, {}},
        CornerCase{"zero_radius_is_square", 0, {10.1, 29.9}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shapes, EllipseFillsItsInscribedOvalAndStrokesCentredOnThePath) {
    DMGProject project = plainProject(100, 100);
    ShapeStyle ellipse;
    ellipse.kind = ShapeKind::ellipse;
    ellipse.fill = RGBAColor::fromBytes(0, 0, 255);
    ellipse.stroke = redColour;
    ellipse.strokeWidth = 4;
    project.layers = {layer(LayerContent::shape(ellipse), {10, 20, 80, 60})};
    const QImage image = rendered(project);
    // A stroke of 4 centred on the path reaches 2 points beyond the frame on each side: 10 − 2 =
    // 8, 20 − 2 = 18, 80 + 4 = 84 and 60 + 4 = 64.
    EXPECT_EQ(inkBounds(image, white), QRect(8, 18, 84, 64)); // half the stroke outside
    EXPECT_EQ(colourAt(image, 50, 50), QColor(0, 0, 255));
    // The leftmost point of the oval lies on the path itself, so the stroke covers it and must be
    // painted over the fill.
    EXPECT_EQ(colourAt(image, 10, 50), red);
    EXPECT_EQ(colourAt(image, 12, 22), white); // the frame's corner is outside the ellipse
}

// Both colours are optional, and so is the expected one. A line has no area to fill, so its fill
// colour matters just as a substitute for a missing stroke colour.
struct LineCase {
    const char* name;
    std::optional<RGBAColor> fill, stroke;
    double width;
    std::optional<QColor> expected; // none: nothing drawn
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineShape : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineShape, IsStrokedInTheStrokeColourElseTheFillColour) {
    const LineCase& c = GetParam();
    DMGProject project = plainProject(120, 100);
    ShapeStyle line;
    line.kind = ShapeKind::line;
    line.fill = c.fill;
    line.stroke = c.stroke;
    line.strokeWidth = c.width;
    project.layers = {layer(LayerContent::shape(line), {10, 40, 100, 20})};
    const QImage image = rendered(project);
    if (!c.expected) {
        // Tolerance 0 counts even the faintest change as ink. The default of 64 would let a
        // hairline of low contrast pass as nothing drawn.
        EXPECT_EQ(inkBounds(image, white, 0), QRect());
        return;
    }
    EXPECT_EQ(colourAt(image, 60, 50), *c.expected);
    // The line runs along the middle of the frame, y 50, from x 10 to 110. A width of 4 gives rows
    // 48 to 51, and each round cap adds 2 points, so the ink is 104 wide from x 8.
    EXPECT_EQ(inkBounds(image, white), QRect(8, 48, 104, 4)); // round caps reach past the ends
}

// The first case gives green as fill and red as stroke, so it fails if the fill were preferred.
// Zero and negative widths draw nothing even though both colours are set.
INSTANTIATE_TEST_SUITE_P(
    Renderer, LineShape,
    ::testing::Values(LineCase{"stroke", RGBAColor::fromBytes(0, 255, 0), redColour, 4, red},
                      LineCase{"fill_only", redColour, std::nullopt, 4, red},
                      LineCase{"zero_width", redColour, redColour, 0, std::nullopt},
                      LineCase{"negative_width", redColour, redColour, -3, std::nullopt},
                      LineCase{"no_colour", std::nullopt, std::nullopt, 4, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The defaults describe a straight, solid arrow with a thickness of 2, so a test names just the
// values it is about.
ArrowStyle arrowStyle(ArrowHeadStyle head, double headSize = 14, double bend = 0, double thickness = 2,
                      bool dashed = false) {
    ArrowStyle style;
    style.color = redColour;
    style.head = head;
    style.headSize = headSize;
    style.bend = bend;
    style.thickness = thickness;
    style.dashed = dashed;
    return style;
}

// The shaft of an unbent arrow runs along the frame's vertical middle. Callers use the frame {20,
// 30, 100, 40}, which puts the shaft at y 50 and the frame's right edge at x 120. The image is in
// pixels, four to a point unless another scale is given.
QImage renderedArrow(const ArrowStyle& style, const CanvasRect& frame, double scale = 4) {
    DMGProject project = plainProject(140, 100);
    project.layers = {layer(LayerContent::arrow(style), frame)};
    return rendered(project, scale);
}

// The last two fields are expectations: the wing angle belongs to the head style, and the length
// may differ from the requested size because small heads are enlarged to a minimum.
struct HeadCase {
    const char* name;
    ArrowHeadStyle head;
    double headSize;
    double wing; // radians
    double length;
};

void PrintTo(const HeadCase& c, std::ostream* os) {
    *os << c.name;
}

class ArrowHead : public ::testing::TestWithParam<HeadCase> {};

// The head's wings spread by the wing angle either side of the shaft, as long as the head length.
TEST_P(ArrowHead, SpreadsItsWingsByTheHeadLength) {
    const HeadCase& c = GetParam();
    const double t = 2;
    const QImage image = renderedArrow(arrowStyle(c.head, c.headSize, 0, t), {20, 30, 100, 40}, 4);
    const QRect ink = inkBounds(image, white);
    // Stroked wings add half the line width around them; a filled head adds nothing.
    const double margin = c.head == ArrowHeadStyle::filled ? 0 : t / 2;
    // A wing of length 14 at 0.5 radians rises 14 × sin 0.5 = 6.7 points, and an open head adds 1
    // for half its stroke, giving 7.7 above and below the shaft.
    const double halfHeight = c.length * std::sin(c.wing) + margin;
    EXPECT_NEAR(ink.height() / 4.0, 2 * halfHeight, 0.6);
    EXPECT_NEAR(ink.top() / 4.0, 50 - halfHeight, 0.4);
    // The tip stays inside the frame by half the line width; a filled point is the tip itself.
    const double tip = 120 - t / 2;
    // QRect::right() is the last column inside the rectangle, so 1 is added to get the outer edge.
    // An open head with thickness 2 has its tip at 119 and its stroke reaching 120, while a filled
    // one stops at 119.
    EXPECT_NEAR((ink.right() + 1) / 4.0, tip + margin, 0.4);
}

INSTANTIATE_TEST_SUITE_P(Renderer, ArrowHead,
                         ::testing::Values(HeadCase{"open_14", ArrowHeadStyle::open, 14, 0.5, 14},
                                           HeadCase{"open_2_becomes_4", ArrowHeadStyle::open, 2, 0.5, 4},
                                           HeadCase{"chevron_spreads_wider", ArrowHeadStyle::chevron, 14,
                                                    0.62, 14},
                                           HeadCase{"filled_10", ArrowHeadStyle::filled, 10, 0.5, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Arrow, AFilledHeadEndsTheShaftBeforeTheTip) {
    // Half-transparent red shows where shaft and head overlap: a head of length 10 ends the shaft
    // 8 points before the tip (its round cap reaching 1 point further), inside the head's base.
    ArrowStyle style = arrowStyle(ArrowHeadStyle::filled, 10, 0, 2);
    // Opacity is what makes the overlap measurable: one coat over white leaves green and blue at
    // 128, two coats leave them at 64.
    style.color.alpha = 0.5;
    const QImage image = renderedArrow(style, {20, 30, 100, 40}, 4);
    const double tip = 119;
    const auto at = [&](double x) { return colourAt(image, int(x * 4), 50 * 4); };
    EXPECT_TRUE(isNear(at(tip - 3), QColor(255, 128, 128), 3));  // head alone
    // The base of the head lies 10 × cos 0.5 = 8.8 points before the tip, at 110.2, and the
    // shaft's cap ends at 112. The probe at 110.5 falls in that narrow band, so a small change to
    // either length moves it out.
    EXPECT_TRUE(isNear(at(tip - 8.5), QColor(255, 64, 64), 3));  // shaft under head
    EXPECT_TRUE(isNear(at(tip - 30), QColor(255, 128, 128), 3)); // shaft alone
}

struct BendCase {
    const char* name;
    double bend;
    // With a bend of 0.5 the control point is 40 × 0.5 × 1.5 = 30 points below the middle, and the
    // curve passes halfway to it: 50 + 15 = 65. A negative bend mirrors this to 35.
    double middleY; // where the shaft crosses the frame's middle column
};

void PrintTo(const BendCase& c, std::ostream* os) {
    *os << c.name;
}

class ArrowBend : public ::testing::TestWithParam<BendCase> {};

// A 100 × 40 frame with its middle at y 50: the control point lies height × bend × 1.5 below the
// middle, and the curve passes halfway to it.
TEST_P(ArrowBend, CurvesThroughAControlPointBelowOrAboveTheMiddle) {
    const QImage image =
        renderedArrow(arrowStyle(ArrowHeadStyle::open, 14, GetParam().bend, 2), {20, 30, 100, 40});
    // One pixel column at x 70, the frame's middle, is enough to locate the shaft and lies well
    // away from the head, whose wings would widen the ink.
    const QRect column = inkBounds(image, white, 64, QRect(70 * 4, 0, 1, image.height()));
    // Half of top + bottom + 1 is the centre in pixels, and dividing by the scale of 4 gives
    // points, hence 8.
    EXPECT_NEAR((column.top() + column.bottom() + 1) / 8.0, GetParam().middleY, 0.3);
}

INSTANTIATE_TEST_SUITE_P(Renderer, ArrowBend,
                         ::testing::Values(BendCase{"straight", 0, 50}, BendCase{"bend_half_down", 0.5, 65},
                                           BendCase{"bend_half_up", -0.5, 35}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Arrow, ADashedArrowHasADashedShaftAndASolidHead) {
    // Counts the passages from ground to ink along y 50. The scan stops at x 100 because the wings
    // reach back to about x 107, and ink of the head would otherwise add to the count.
    const auto runsAlongShaft = [](const QImage& image) {
        int runs = 0;
        bool inside = false;
        for (int x = 20 * 4; x < 100 * 4; ++x) {
            const bool ink = !isNear(colourAt(image, x, 50 * 4), white, 64);
            // A run is counted at its first inked pixel. Starting with inside false means that ink
            // at the very first column counts too.
            runs += ink && !inside;
            inside = ink;
        }
        return runs;
    };
    const QImage dashed = renderedArrow(arrowStyle(ArrowHeadStyle::open, 14, 0, 2, true), {20, 30, 100, 40});
    const QImage solid = renderedArrow(arrowStyle(ArrowHeadStyle::open, 14, 0, 2, false), {20, 30, 100, 40});
    // 5 points on and 5 off (2.5 line widths each): about eight dashes over 80 points.
    EXPECT_GE(runsAlongShaft(dashed), 7);
    EXPECT_LE(runsAlongShaft(dashed), 9);
    EXPECT_EQ(runsAlongShaft(solid), 1);
    // Every point along a wing is inked.
    for (double along = 0.5; along < 14; along += 0.5) {
        // Walks back from the tip at 119 along the upper wing at the open head's angle of 0.5. The
        // steps go from 0.5 to 13.5, and a gap at one of them would show white instead of red.
        const double x = 119 - along * std::cos(0.5), y = 50 - along * std::sin(0.5);
        EXPECT_EQ(colourAt(dashed, int(x * 4), int(y * 4)), red) << along;
    }
}

struct TextCase {
    const char* name;
    HorizontalAlignmentOption alignment;
    QString text;
    CanvasRect frame;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

// Black text on the white canvas gives the strongest contrast for inkBounds. Fields not set here
// keep the defaults of TextStyle.
TextStyle textStyle(const QString& text, HorizontalAlignmentOption alignment, double size = 20) {
    TextStyle style;
    style.text = text;
    style.alignment = alignment;
    style.size = size;
    style.color = RGBAColor::fromBytes(0, 0, 0);
    return style;
}

// Returns pixels, not points: at scale 2 the values are about twice as large. The app is optional
// and supplies the values for tokens such as {appName}.
QRect textInk(const TextStyle& style, const CanvasRect& frame, double scale = 1,
              const std::optional<AppReference>& app = std::nullopt) {
    DMGProject project = plainProject(400, 200);
    project.app = app;
    project.layers = {layer(LayerContent::text(style), frame)};
    return inkBounds(rendered(project, scale), white);
}

class TextBox : public ::testing::TestWithParam<TextCase> {};

// Ink bounds only: where the text sits in its frame, not what the glyphs look like.
TEST_P(TextBox, IsAlignedInItsFrameAndCentredVerticallyWhenItFits) {
    const TextCase& c = GetParam();
    const QRect ink = textInk(textStyle(c.text, c.alignment), c.frame);
    // An assertion that stops the test, because the positions below mean nothing when no text was
    // drawn.
    ASSERT_FALSE(ink.isEmpty());
    const double left = c.frame.x, right = c.frame.x + c.frame.width, middle = c.frame.y + c.frame.height / 2;
    // Ink is not centred exactly even when the text block is, since ascenders and descenders
    // differ in height. The tolerance of 4 points allows for that.
    EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, middle, 4);
    switch (c.alignment) {
    case HorizontalAlignmentOption::leading:
        EXPECT_NEAR(ink.left(), left, 3);
        break;
    case HorizontalAlignmentOption::center:
        EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, (left + right) / 2, 2);
        break;
    case HorizontalAlignmentOption::trailing:
        EXPECT_NEAR(ink.right() + 1, right, 3);
        break;
    }
    // Checked for each alignment: the ink may not leave the frame sideways by more than a pixel.
    // This is what makes the wrapping case meaningful, as its sentence is far wider than 120
    // points on one line.
    EXPECT_GE(ink.left(), left - 1);
    EXPECT_LE(ink.right(), right + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, TextBox,
    ::testing::Values(TextCase{"leading", HorizontalAlignmentOption::leading, "Hello", {20, 20, 300, 60}},
                      TextCase{"centred", HorizontalAlignmentOption::center, "Hello", {20, 20, 300, 60}},
                      TextCase{"trailing", HorizontalAlignmentOption::trailing, "Hello", {20, 20, 300, 60}},
                      TextCase{"two_lines_centred",
                               HorizontalAlignmentOption::center,
                               "Drag\nto install",
                               {50, 40, 300, 120}},
                      TextCase{"wrapped_at_words",
                               HorizontalAlignmentOption::leading,
                               "Drag the app onto the folder to install it",
                               {40, 30, 120, 140}}),
    [](const auto& info) { return std::string(info.param.name); });

// This plain suite may share its name with the fixture above, because the parameterised one is
// registered as Renderer/TextBox.
TEST(TextBox, TextTallerThanItsFrameStartsAtTheTopAndRunsPastTheBottom) {
    const CanvasRect frame{40, 60, 100, 30};
    const QRect ink =
        textInk(textStyle(QStringLiteral("one two three four"), HorizontalAlignmentOption::leading), frame);
    // Ink reaching below y 100 means a block at least 40 tall. Centred on the frame's middle, 75,
    // it would begin at 55 or higher, so these bounds tell starting at the top from centring.
    EXPECT_GE(ink.top(), 60);
    EXPECT_LE(ink.top(), 60 + 7); // the first line's ascent above its capitals
    EXPECT_GT(ink.bottom(), 90 + 10);
    EXPECT_LE(ink.right(), 140);
}

TEST(TextBox, MeasuresTheSameAtEveryScale) {
    const TextStyle style = textStyle(QStringLiteral("Drag the app onto the folder to install it"),
                                      HorizontalAlignmentOption::center, 15);
    const CanvasRect frame{20, 20, 160, 120};
    const QRect one = textInk(style, frame, 1), two = textInk(style, frame, 2);
    // If the line breaks depended on the scale, the bounds would no longer be twice each other.
    // The tolerance of 3 pixels covers rounding and glyph edges.
    EXPECT_NEAR(two.left(), 2 * one.left(), 3);
    EXPECT_NEAR(two.right(), 2 * one.right(), 3);
    EXPECT_NEAR(two.top(), 2 * one.top(), 3);
    EXPECT_NEAR(two.bottom(), 2 * one.bottom(), 3);
}

TEST(TextBox, SizesTextInPointsWhateverTheDevicesResolution) {
    const TextStyle style = textStyle(QStringLiteral("Hello"), HorizontalAlignmentOption::leading, 40);
    const DesignLayer text = layer(LayerContent::text(style), {0, 0, 300, 60});
    QRect bounds[2];
    int index = 0;
    // Qt converts point sizes with the resolution of the paint device. Taken as it is, a 40 point
    // font would come out 40 × 96 / 72 = 53 pixels high on the second image, so the draw has to
    // compensate for it.
    for (int dpi : {72, 96}) {
        QImage image(300, 60, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, and draw() is called here without render(), so the
        // ground must be painted first.
        image.fill(Qt::white);
        // Resolution is stored in dots per metre, and 0.0254 metres make an inch: 72 dpi becomes
        // 2835 and 96 dpi becomes 3780.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        QPainter painter(&image);
        Renderer::draw(text, DMGProject(), painter);
        // Ends the painting before the image is read.
        painter.end();
        bounds[index++] = inkBounds(image, white);
    }
    EXPECT_NEAR(bounds[1].width(), bounds[0].width(), 1);
    EXPECT_NEAR(bounds[1].height(), bounds[0].height(), 1);
}

TEST(TextAttributes, ResolveTokensAndFollowDesignAndSpacing) {
    AppReference app;
    app.name = QStringLiteral("MMMMMM");
    const CanvasRect frame{0, 0, 400, 60};
    const auto leading = [](const QString& text) {
        return textStyle(text, HorizontalAlignmentOption::leading);
    };
    // The token and the literal name must give the same ink. The second call passes no app, so its
    // text stands as written.
    EXPECT_EQ(textInk(leading(QStringLiteral("{appName}")), frame, 1, app),
              textInk(leading(app.name), frame));
    // The app has a name but no version set here, and the version token still resolves, to 1.0.
    EXPECT_EQ(Renderer::attributedString(leading(QStringLiteral("{appName} {version}")), app).text,
              QStringLiteral("MMMMMM 1.0"));

    TextStyle monospaced = leading(QStringLiteral("iiiiii"));
    monospaced.design = FontDesignOption::monospaced;
    // A proportional i is narrow, while a monospaced one takes a full cell, so six of them differ
    // clearly in width.
    EXPECT_GT(textInk(monospaced, frame).width(),
              textInk(leading(QStringLiteral("iiiiii")), frame).width() + 20);

    TextStyle spaced = leading(QStringLiteral("abc"));
    spaced.letterSpacing = 10;
    // Three letters have two gaps between them, so a spacing of 10 widens the ink by 20. Spacing
    // after the last letter would leave no ink to measure.
    EXPECT_NEAR(textInk(spaced, frame).width() - textInk(leading(QStringLiteral("abc")), frame).width(), 20,
                2);

    TextStyle bold = leading(QStringLiteral("x"));
    bold.weight = FontWeightOption::bold;
    EXPECT_EQ(Renderer::font(bold).weight(), QFont::Bold);
    EXPECT_EQ(Renderer::font(bold).pointSizeF(), 20);
}

struct ImageLayerCase {
    const char* name;
    ImageContentMode mode;
    QRect expected;
};

void PrintTo(const ImageLayerCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageLayer : public ::testing::TestWithParam<ImageLayerCase> {};

TEST_P(ImageLayer, FitsItsPictureAndIsClippedToTheFrame) {
    DMGProject project = plainProject(300, 300);
    // 400 × 200 pixels at 144 dpi: 200 × 100 points.
    project.assets.insert(QStringLiteral("logo"), solidPNG(400, 200, red, 144));
    project.layers = {
        layer(LayerContent::image({QStringLiteral("logo"), GetParam().mode}), {100, 100, 100, 100})};
    // The canvas is larger than the frame on every side, so a picture spilling over it would show
    // up in the bounds.
    EXPECT_EQ(inkBounds(rendered(project), white), GetParam().expected);
}

// Fitting 200 × 100 points into a 100 × 100 frame halves it to 100 × 50, centred from y 125.
// Filling keeps the full size and would cover x 50 to 250 without the clip. Stretching gives the
// same bounds, with the picture squeezed to half its width.
INSTANTIATE_TEST_SUITE_P(
    Renderer, ImageLayer,
    ::testing::Values(ImageLayerCase{"fit", ImageContentMode::fit, {100, 125, 100, 50}},
                      ImageLayerCase{"fill_clipped", ImageContentMode::fill, {100, 100, 100, 100}},
                      ImageLayerCase{"stretch", ImageContentMode::stretch, {100, 100, 100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageLayer, WithoutItsPictureDrawsNothing) {
    // No asset is inserted, so the layer refers to a picture that the project lacks. The rest of
    // the canvas must still render, with no placeholder in its place.
    DMGProject project = plainProject(100, 100);
    project.layers = {
        layer(LayerContent::image({QStringLiteral("missing"), ImageContentMode::fit}), {0, 0, 50, 50})};
    EXPECT_EQ(inkBounds(rendered(project), white, 0), QRect());
}

// Values no editor offers but a damaged file may hold: the picture is drawn or not, never a crash.
TEST(Layers, AbsurdValuesDrawWithoutFailing) {
    DMGProject project = plainProject(200, 100);
    ShapeStyle thick = filledRectangle(1e300);
    thick.stroke = redColour;
    thick.strokeWidth = 1e12;
    ArrowStyle wild = arrowStyle(ArrowHeadStyle::filled, 1e200, -1e9, 1e6, true);
    TextStyle huge = textStyle(QStringLiteral("Huge"), HorizontalAlignmentOption::center, 1e300);
    TextStyle tiny = textStyle(QStringLiteral("Tiny"), HorizontalAlignmentOption::center, 1e-300);
    TextStyle spaced = textStyle(QStringLiteral("Spaced"), HorizontalAlignmentOption::center, 12);
    spaced.letterSpacing = -1e9;
    // Together the layers cover huge and tiny sizes, a nearly zero width, an empty frame, negative
    // spacing and a strong bend.
    project.layers = {
        layer(LayerContent::shape(thick), {-1e12, -1e12, 2e12, 2e12}),
        layer(LayerContent::arrow(wild), {0, 0, 1e-9, 1e9}),
        layer(LayerContent::arrow(arrowStyle(ArrowHeadStyle::open, 14, 0, -3, true)), {0, 0, 100, 40}),
        layer(LayerContent::text(huge), {0, 0, 200, 100}),
        layer(LayerContent::text(tiny), {0, 0, 200, 100}),
        layer(LayerContent::text(spaced), {0, 0, 0, 0}),
    };
    project.layers[0].rotation = 1e300;
    const QImage image = rendered(project, 1);
    // Just the size of the canvas is checked, since what such layers look like is left open.
    // Reaching this line is the main result.
    EXPECT_EQ(image.size(), QSize(200, 100));
}

} // namespace
} // namespace vantle
