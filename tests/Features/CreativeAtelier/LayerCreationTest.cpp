/*
 * Checks the two steps behind drawing a new layer: choosing a foreground colour that stands out
 * from the project's background fill, then turning a tool, a dragged rectangle and that colour
 * into a DesignLayer. Both are plain functions of their arguments, so no canvas or editor is
 * needed.
 */
#include "Features/CreativeAtelier/LayerCreation.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

const RGBAColor kLight = RGBAColor::fromBytes(161, 161, 166);
const RGBAColor kDark = RGBAColor::fromBytes(110, 110, 115);

TEST(LayerCreation, SuggestedForegroundContrastsWithTheFill) {
    const RGBAColor white = RGBAColor::white, black{0, 0, 0, 1};
    struct Case {
        const char* name;
        BackgroundFill fill;
        RGBAColor expected;
    };
    // Bright fills expect the dark grey and dim ones the light grey. A black to white gradient
    // averages 0.5 and already counts as bright. Alpha is ignored, so transparent white is judged
    // as white.
    for (const Case& c :
         {Case{"white", BackgroundFill::solid(white), kDark},
          Case{"black", BackgroundFill::solid(black), kLight},
          Case{"black to white (L 0.5)", BackgroundFill::linear(black, white, 45), kDark},
          Case{"radial black to white", BackgroundFill::radial(black, white), kDark},
          Case{"pure red", BackgroundFill::solid({1, 0, 0, 1}), kLight},
          Case{"transparent white still counts as white", BackgroundFill::solid({1, 1, 1, 0}), kDark}}) {
        // A new project for each case keeps the picture set below from leaking into the next one.
        DMGProject project;
        project.background.fill = c.fill;
        EXPECT_EQ(LayerCreation::suggestedForeground(project), c.expected) << c.name;
        BackgroundImage picture;
        picture.assetID = QStringLiteral("dark picture");
        project.background.image = picture;
        EXPECT_EQ(LayerCreation::suggestedForeground(project), c.expected) << c.name << ", with a picture";
    }
}

TEST(LayerCreation, EachToolMakesItsLayer) {
    // Position and size come out as whole numbers: 10.4 becomes 10, 20.5 goes up to 21, 99.6
    // becomes 100 and 50.2 becomes 50.
    const QRectF rect(10.4, 20.5, 99.6, 50.2);
    const CanvasRect frame{10, 21, 100, 50};

    const DesignLayer text = *LayerCreation::makeLayer(CanvasTool::text, rect, kLight);
    EXPECT_EQ(text.name, QStringLiteral("Text"));
    EXPECT_EQ(text.frame, frame);
    EXPECT_EQ(text.content.asText()->text, QStringLiteral("Drag to Applications"));
    EXPECT_EQ(text.content.asText()->color, kLight);
    EXPECT_EQ(text.content.asText()->size, 13);

    const DesignLayer rectangle = *LayerCreation::makeLayer(CanvasTool::rectangle, rect, kLight);
    EXPECT_EQ(rectangle.content.asShape()->fill, RGBAColor::fromBytes(255, 255, 255, 0.6))
        << "white whatever the fill";
    EXPECT_EQ(rectangle.content.asShape()->cornerRadius, 12);

    // A line takes the passed colour as its stroke and has no fill, unlike the rectangle, which
    // ignores that colour.
    const DesignLayer line = *LayerCreation::makeLayer(CanvasTool::line, rect, kDark);
    EXPECT_EQ(line.name, QStringLiteral("Line"));
    EXPECT_EQ(line.content.asShape()->stroke, kDark);
    EXPECT_EQ(line.content.asShape()->fill, std::nullopt);
    EXPECT_EQ(line.content.asShape()->strokeWidth, 2);

    const DesignLayer arrow = *LayerCreation::makeLayer(CanvasTool::arrow, rect, kDark);
    EXPECT_EQ(arrow.name, QStringLiteral("Arrow"));
    // Compared as a whole style, so a change to any default value of a new arrow shows up here.
    EXPECT_EQ(*arrow.content.asArrow(), (ArrowStyle{kDark, 3, ArrowHeadStyle::open, 14, 0, false}));

    EXPECT_EQ(LayerCreation::makeLayer(CanvasTool::ellipse, rect, kDark)->name, QStringLiteral("Ellipse"));
    // Neither tool draws a layer from a rectangle, so callers must be ready for an empty result.
    EXPECT_EQ(LayerCreation::makeLayer(CanvasTool::select, rect, kDark), std::nullopt);
    EXPECT_EQ(LayerCreation::makeLayer(CanvasTool::image, rect, kDark), std::nullopt);
}

} // namespace
} // namespace vantle
