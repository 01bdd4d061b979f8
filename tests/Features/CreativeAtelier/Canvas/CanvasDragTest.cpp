/*
 * Drives whole drags through the canvas and checks what they leave in the project, the selection
 * and the undo steps. The fixture's drag() takes window points, with y = 0 at the top of the
 * content, while dragChanged() takes screen points, which include the zoom and the 32-point title
 * bar. A drag is a first dragChanged() at the press, further ones with the new position and the
 * same press, and then dragEnded(). Moves and resizes show in the project while they run; a
 * creation adds its layer only at the end.
 */
#include "CanvasFixture.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::CanvasFixture;

// Items out of the way, so only the window and the layers are snap targets nearby.
void moveItemsAway(CanvasFixture& f) {
    // Both centres go down to y = 330, far below the layers, which the tests place near the top of
    // the window.
    f.project.appItem.center = {100, 330};
    f.project.applicationsItem.center = {540, 330};
}

TEST(CanvasDrag, ATravelBelowThreeScreenPointsOnlySelects) {
    CanvasFixture f;
    const QUuid id = f.addLayer({100, 20, 50, 30});
    const DMGProject before = f.project;
    // The travel is measured from the press: 1 and then 2 points, both short of the 3 that start a
    // move. The press alone still selects the layer.
    f.drag({120, 30}, {{121, 30}, {122, 30}});
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(id));
    EXPECT_EQ(f.project, before);
    EXPECT_TRUE(f.steps().isEmpty());
}

TEST(CanvasDrag, AtZoomTwoOneAndAHalfWindowPointsStartTheMove) {
    CanvasFixture f;
    moveItemsAway(f);
    f.workspace.setZoom(2);
    f.addLayer({100, 20, 50, 30});
    f.defaults.setValue(QStringLiteral("canvasSnapping"), false);
    // 1.5 window points at zoom 2 are exactly 3 screen points, so the threshold itself already
    // counts as a move.
    f.drag({120, 30}, {{121.5, 30}});
    EXPECT_EQ(f.layer(0).frame.x, 102); // round(101.5)
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Move Layer")});
}

TEST(CanvasDrag, ADragOfManyStepsIsOneUndoStepComputedFromThePress) {
    CanvasFixture f;
    moveItemsAway(f);
    f.defaults.setValue(QStringLiteral("canvasSnapping"), false);
    f.addLayer({100, 20, 50, 30});
    // The last point is (30.4, 15.5) from the press, which gives 130.4 and 35.5 and rounds to 130
    // and 36. The steps in between leave no undo entries of their own, so one undo goes back to
    // the start.
    f.drag({120, 30}, {{130.4, 30}, {140.4, 40}, {150.4, 45.5}});
    EXPECT_EQ(f.layer(0).frame, (CanvasRect{130, 36, 50, 30}));
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Move Layer")});
    f.editor.undo();
    EXPECT_EQ(f.layer(0).frame, (CanvasRect{100, 20, 50, 30}));
}

TEST(CanvasDrag, ALostGrabEndsTheDragAsARelease) {
    CanvasFixture f;
    moveItemsAway(f);
    f.addLayer({100, 20, 50, 30});
    // Screen points at zoom 1: y = 62 is 30 in the window plus the title bar's 32. Position and
    // press are equal here, so this call only begins the drag.
    f.canvas->dragChanged({120, 62}, {120, 62}, {});
    f.canvas->dragChanged({150, 62}, {120, 62}, {});
    // The undo group stays open between moves, which is what joins them into one step; the end of
    // the drag has to close it.
    EXPECT_EQ(f.editor.openGroup(), ProjectEditor::Group::live);
    f.canvas->dragEnded(); // what the widget calls when it loses the grab
    EXPECT_FALSE(f.canvas->drag());
    EXPECT_TRUE(f.canvas->guides().isEmpty());
    EXPECT_EQ(f.editor.openGroup(), ProjectEditor::Group::none);
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Move Layer")});
}

TEST(CanvasDrag, StepNamesFollowTheTarget) {
    struct Case {
        QPointF press;
        QStringList steps;
    };
    for (const Case& c : {Case{{170, 190}, {QStringLiteral("Move Icon")}},
                          Case{{300, 30}, {}}, // the background without a picture changes nothing
                          Case{{300, -10}, {}}}) {
        CanvasFixture f;
        // 20 points each way is well past the 3-point threshold, so an empty step list comes from
        // the target and not from too short a travel.
        f.drag(c.press, {{c.press.x() + 20, c.press.y() + 20}});
        EXPECT_EQ(f.steps(), c.steps) << c.press.x() << "," << c.press.y();
    }
    CanvasFixture f;
    // The corner answers as a resize handle only while the window is selected.
    f.workspace.setCanvasSelection(CanvasSelection::window());
    f.drag({640, 400}, {{660, 420}});
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Resize Window")});
}

TEST(CanvasDrag, TheBackgroundPictureMovesByTheUnroundedDelta) {
    CanvasFixture f;
    BackgroundImage picture;
    picture.assetID = QStringLiteral("P");
    picture.offset = {5, 5};
    f.project.background.image = picture;
    // The delta is (10.25, -2.5), added to (5, 5) as it is. A layer dragged the same way would end
    // on whole points.
    f.drag({300, 30}, {{310.25, 27.5}});
    EXPECT_EQ(f.project.background.image->offset, (CanvasPoint{15.25, 2.5}));
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Move Background Image")});
}

// One horizontal drag of a 100-wide layer, with the settings that decide between a snap to a
// guide, a snap to the grid and plain rounding.
struct SnapCase {
    const char* name;
    double zoom;
    bool command;
    bool showGrid;
    double toX; // the layer's left edge is dragged from 310 to here
    double expectedX;
    bool guide;
};

class LayerSnapping : public ::testing::TestWithParam<SnapCase> {};

TEST_P(LayerSnapping, SnapsToGuidesOrTheGrid) {
    const SnapCase& c = GetParam();
    CanvasFixture f;
    moveItemsAway(f);
    f.workspace.setZoom(c.zoom);
    f.defaults.setValue(QStringLiteral("canvasShowGrid"), c.showGrid);
    const QUuid id = f.addLayer({310, 40, 100, 50});
    const Qt::KeyboardModifiers modifiers = c.command ? Qt::ControlModifier : Qt::NoModifier;
    const double s = f.canvas->scale();
    // The press is at (320, 60) in the window, inside the layer that covers 310 to 410 by 40 to
    // 90. The title bar's 32 is added before scaling because it grows with the zoom as well.
    const QPointF press((320) * s, (60 + 32) * s);
    f.canvas->dragChanged(press, press, modifiers);
    f.canvas->dragChanged(press + QPointF((c.toX - 310) * s, 0), press, modifiers);
    EXPECT_EQ(f.layer(0).frame.x, c.expectedX) << c.name;
    // Looked at before dragEnded(), which clears the guides. The expected guide lies on the
    // window's centre line, 640 / 2 = 320, and spans its height of 400.
    if (c.guide)
        EXPECT_EQ(f.canvas->guides(), (QList<CanvasGuide>{{CanvasGuide::Axis::vertical, 320, 0, 400}}))
            << c.name;
    else
        EXPECT_TRUE(f.canvas->guides().isEmpty()) << c.name;
    f.canvas->dragEnded();
    EXPECT_TRUE(f.canvas->guides().isEmpty());
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(id));
}

// At 316.5 the left edge is 3.5 window points from the centre line: within reach at zoom 1, but
// 10.5 screen points away at zoom 3, where only rounding to 317 remains. At 213.4 the right edge,
// 313.4, is 6.6 from that line and too far to snap, so the grid gives 210 and rounding 213.
INSTANTIATE_TEST_SUITE_P(
    Drags, LayerSnapping,
    ::testing::Values(SnapCase{"to the window's centre", 1, false, false, 316.5, 320, true},
                      SnapCase{"out of reach at zoom 3", 3, false, false, 316.5, 317, false},
                      SnapCase{"Command held", 1, true, false, 316.5, 317, false},
                      SnapCase{"grid shown", 1, false, true, 213.4, 210, false},
                      SnapCase{"grid hidden", 1, false, false, 213.4, 213, false}));

TEST(CanvasDrag, ItemsSnapToTheOtherItemNeverToThemselves) {
    CanvasFixture f;
    f.project.appItem.center = {170, 100};
    f.project.applicationsItem.center = {470, 300};
    // The app's square moves to top 300 − 64 + 4: 4 from the link's top edge.
    f.drag({170, 100}, {{172, 304}});
    // The vertical snap takes 304 back to 300. Horizontally 172 is only 2 from the item's own
    // former centre and stays, so the item's old place is no snap target.
    EXPECT_EQ(f.project.appItem.center, (CanvasPoint{172, 300}));
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Move Icon")});
}

TEST(CanvasDrag, TheWindowCornerRoundsToTensAndClamps) {
    struct Case {
        QPointF by;
        bool command;
        bool snapping;
        double width, height;
    };
    // From 640 × 400, a drag by (13, -7) gives 653 × 393, which becomes 650 × 390 unless Command
    // is held or snapping is off. The last two would reach 240 wide and 2400 high, and end at the
    // limits of 320 to 1600 for the width and 1000 for the height.
    for (const Case& c : {Case{{13, -7}, false, true, 650, 390}, Case{{13, -7}, true, true, 653, 393},
                          Case{{13, -7}, false, false, 653, 393}, Case{{-400, 0}, false, true, 320, 400},
                          Case{{2000, 2000}, false, true, 1600, 1000}}) {
        CanvasFixture f;
        f.defaults.setValue(QStringLiteral("canvasSnapping"), c.snapping);
        f.workspace.setCanvasSelection(CanvasSelection::window());
        f.drag({640, 400}, {QPointF(640, 400) + c.by}, c.command ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(f.project.window.width, c.width) << c.by.x();
        EXPECT_EQ(f.project.window.height, c.height) << c.by.y();
    }
}

TEST(CanvasDrag, AnUnusableGridSizeCountsAsTen) {
    for (const QVariant& stored : {QVariant(0.0), QVariant(-5.0), QVariant(qInf()), QVariant(qQNaN())}) {
        CanvasFixture f;
        moveItemsAway(f);
        f.defaults.setValue(QStringLiteral("canvasShowGrid"), true);
        f.defaults.setValue(QStringLiteral("canvasGridSize"), stored);
        f.addLayer({200, 20, 50, 30});
        // The left edge reaches 213.4, so a grid of ten gives 210 where no grid at all would give
        // 213.
        f.drag({220, 30}, {{233.4, 30}});
        EXPECT_EQ(f.layer(0).frame.x, 210) << stored.toString().toStdString();
        EXPECT_EQ(f.layer(0).frame.y, 20);
    }
}

// The two points are in window coordinates; the frame is what the finished layer must have after
// defaults, Shift and rounding.
struct CreationCase {
    const char* name;
    CanvasTool tool;
    QPointF from;
    QPointF to;
    bool shift;
    CanvasRect frame;
};

class LayerCreationByDrag : public ::testing::TestWithParam<CreationCase> {};

TEST_P(LayerCreationByDrag, AddsOneLayerAndReturnsToSelect) {
    const CreationCase& c = GetParam();
    CanvasFixture f;
    f.workspace.setTool(c.tool);
    const double s = f.canvas->scale();
    // From window points to the screen points dragChanged() expects.
    const auto screen = [s](const QPointF& p) { return QPointF(p.x() * s, (p.y() + 32) * s); };
    const Qt::KeyboardModifiers modifiers = c.shift ? Qt::ShiftModifier : Qt::NoModifier;
    f.canvas->dragChanged(screen(c.from), screen(c.from), modifiers);
    f.canvas->dragChanged(screen(c.to), screen(c.from), modifiers);
    EXPECT_TRUE(f.project.layers.isEmpty()) << "a creation changes nothing before the release";
    f.canvas->dragEnded();
    EXPECT_FALSE(f.canvas->creationRect());
    ASSERT_EQ(f.project.layers.size(), 1) << c.name;
    EXPECT_EQ(f.layer(0).frame, c.frame) << c.name;
    EXPECT_EQ(f.workspace.tool(), CanvasTool::select);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(f.layer(0).id));
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Add ") + f.layer(0).name});
}

// A click, or a drag as small as 3 × 4, gives a default size centred on the press: text of 240 ×
// 28 at (200, 150) starts at (80, 136). With Shift the shorter side grows to the longer one and
// the top left stays, so (50, 80, 50, 20) becomes 50 × 50. Origin and size are rounded separately:
// 10.4 to 70.6 is 60.2 wide and becomes 60, not 71 - 10 = 61.
INSTANTIATE_TEST_SUITE_P(
    Creations, LayerCreationByDrag,
    ::testing::Values(
        CreationCase{"text by a click", CanvasTool::text, {200, 150}, {200, 150}, false, {80, 136, 240, 28}},
        CreationCase{"line by a click", CanvasTool::line, {100, 100}, {100, 100}, false, {20, 96, 160, 8}},
        CreationCase{
            "square with Shift", CanvasTool::rectangle, {100, 100}, {50, 80}, true, {50, 80, 50, 50}},
        CreationCase{"3 × 4 makes a default size",
                     CanvasTool::rectangle,
                     {100, 100},
                     {103, 104},
                     false,
                     {40, 60, 120, 80}},
        CreationCase{"dragged rectangle rounded",
                     CanvasTool::ellipse,
                     {10.4, 10.6},
                     {70.6, 50.2},
                     false,
                     {10, 11, 60, 40}}));

TEST(CanvasDrag, TheCreationRectangleFollowsThePointerUntilTheRelease) {
    CanvasFixture f;
    f.workspace.setTool(CanvasTool::image);
    f.canvas->dragChanged({100, 132}, {100, 132}, {});
    f.canvas->dragChanged({60, 122}, {100, 132}, {});
    // In window points the press is (100, 100) and the pointer (60, 90). A drag up and to the left
    // still gives a positive size.
    EXPECT_EQ(f.canvas->creationRect(), QRectF(60, 90, 40, 10));
    f.canvas->dragEnded();
    EXPECT_FALSE(f.canvas->creationRect());
    EXPECT_TRUE(f.project.layers.isEmpty()) << "the image tool creates nothing";
    EXPECT_TRUE(f.steps().isEmpty());
}

TEST(CanvasDrag, HandlesResizeAndARotatedLayerGrowsInItsOwnWidth) {
    CanvasFixture f;
    moveItemsAway(f);
    const QUuid id = f.addLayer({250, 20, 100, 20}, 90);
    f.workspace.setCanvasSelection(CanvasSelection::layer(id));
    // The right handle of the turned layer lies below its centre (300, 30), at (300, 80).
    f.drag({300, 80}, {{300, 110}});
    // The travel is turned into the layer's own axes, so 30 points down the screen add 30 to the
    // width. The stored origin and height stay.
    EXPECT_EQ(f.layer(0).frame, (CanvasRect{250, 20, 130, 20}));
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Resize Layer")});
}

TEST(CanvasDrag, PinchEndsInAClampedZoom) {
    for (const auto& [magnification, zoom] : {std::pair{10.0, 4.0}, {0.1, 0.25}, {1.5, 1.5}}) {
        CanvasFixture f;
        f.canvas->pinchChanged(magnification);
        // While the pinch runs, the scale has only the lower bound of 0.1, so 10 is shown as 10.
        // The zoom's range of 0.25 to 4 applies when it ends, and the pinch factor goes back to 1.
        EXPECT_EQ(f.canvas->scale(), std::max(magnification, 0.1));
        f.canvas->pinchEnded(magnification);
        EXPECT_EQ(f.workspace.zoom(), zoom);
        EXPECT_EQ(f.canvas->pinch(), 1);
    }
}

} // namespace
} // namespace vantle
