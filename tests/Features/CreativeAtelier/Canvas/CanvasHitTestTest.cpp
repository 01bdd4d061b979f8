/*
 * Checks which part of the canvas answers a press and what that press selects. Presses are given
 * in window points, with negative y in the title bar; reaches around handles and the window's
 * corner are fixed on screen, so they grow in window points as the zoom falls. Most of the work is
 * in one table, in which each case prepares the fixture and returns the target it expects. The
 * remaining tests cover the geometry underneath, the step from a target to a selection, and the
 * comparison of targets.
 */
#include "Features/CreativeAtelier/Canvas/CanvasHitTest.h"

#include "CanvasFixture.h"
#include "Features/CreativeAtelier/Canvas/CanvasGeometry.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::CanvasFixture;
using Target = CanvasHitTarget;

TEST(CanvasGeometry, ScreenPointsBecomeWindowPointsBelowTheTitleBar) {
    EXPECT_EQ(CanvasGeometry::contentPoint({100, 84}, 2), QPointF(50, 10));
    EXPECT_EQ(CanvasGeometry::contentPoint({100, 40}, 2), QPointF(50, -12));
    // The scale is zoom times pinch and never below 0.1. The small-zoom cases of the table depend
    // on this floor.
    EXPECT_EQ(CanvasGeometry::viewScale(0.05, 1), 0.1);
    EXPECT_EQ(CanvasGeometry::viewScale(2, 1.5), 3);
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so a point on
// the line between two neighbours belongs to one of them only. QRectF::contains() would accept all
// four edges.
TEST(CanvasGeometry, ContainmentIsHalfOpen) {
    const QRectF rect(10, 20, 30, 40);
    EXPECT_TRUE(CanvasGeometry::containsHalfOpen(rect, {10, 20}));
    EXPECT_TRUE(CanvasGeometry::containsHalfOpen(rect, {39.99, 59.99}));
    EXPECT_FALSE(CanvasGeometry::containsHalfOpen(rect, {40, 30}));
    EXPECT_FALSE(CanvasGeometry::containsHalfOpen(rect, {20, 60}));
    // With no width the left edge is also the right one, so nothing is inside.
    EXPECT_FALSE(CanvasGeometry::containsHalfOpen(QRectF(10, 20, 0, 40), {10, 30}));
}

// One press of the table: the window is 640 × 400, the app item's hit rectangle is
// (100, 120, 140, 165.25) and the Applications link's (400, 120, 140, 165.25).
struct HitCase {
    const char* name;
    double zoom;
    QPointF point;
    // A function and not a value, because a layer's id exists only once the layer has been added
    // to the fixture.
    std::function<Target(CanvasFixture&)> expected; // also sets the situation up
};

class CanvasHitTestTable : public ::testing::TestWithParam<HitCase> {};

TEST_P(CanvasHitTestTable, AnswersByTheRuleOrder) {
    CanvasFixture f;
    f.workspace.setZoom(GetParam().zoom);
    // Set before the case runs, so that handles and the window's corner are out of play unless the
    // case selects something itself.
    f.workspace.setCanvasSelection(CanvasSelection::background());
    // Has to come before hitTest(), since this call adds the layers and sets the tool or selection
    // that the press is tested against.
    const Target expected = GetParam().expected(f);
    EXPECT_EQ(f.canvas->hitTest(GetParam().point), expected) << GetParam().name;
}

// Hands the answer back unchanged, so that a case can select its layer and return its expectation
// in one statement.
Target select(CanvasFixture& f, const QUuid& id, Target answer) {
    f.workspace.setCanvasSelection(CanvasSelection::layer(id));
    return answer;
}

INSTANTIATE_TEST_SUITE_P(
    Presses, CanvasHitTestTable,
    ::testing::Values(
        HitCase{"above the content", 1, {50, -0.01}, [](CanvasFixture&) { return Target::titleBar(); }},
        HitCase{"first content row", 1, {50, 0}, [](CanvasFixture&) { return Target::background(); }},
        HitCase{"13 from the selected window's corner",
                1,
                {640 - 13, 400},
                [](CanvasFixture& f) {
                    // The corner reaches less than 14 screen points: 13 is inside, and the next
                    // case shows that 14 is not.
                    f.workspace.setCanvasSelection(CanvasSelection::window());
                    return Target::windowResize();
                }},
        HitCase{"14 from the selected window's corner",
                1,
                {640 - 14, 400},
                [](CanvasFixture& f) {
                    f.workspace.setCanvasSelection(CanvasSelection::window());
                    return Target::background();
                }},
        HitCase{"the corner of a window not selected",
                1,
                {640 - 5, 400},
                [](CanvasFixture&) { return Target::background(); }},
        HitCase{"139 from the corner at zoom 0.05",
                0.05,
                {640 - 139, 400},
                [](CanvasFixture& f) {
                    // The scale stops at 0.1, so the reach of 14 becomes 14 / 0.1 = 140 window
                    // points and 139 is just inside.
                    f.workspace.setCanvasSelection(CanvasSelection::window());
                    return Target::windowResize();
                }},
        HitCase{"a creation tool over the app icon",
                1,
                {170, 190},
                [](CanvasFixture& f) {
                    f.workspace.setTool(CanvasTool::text);
                    return Target::create(CanvasTool::text);
                }},
        HitCase{"a creation tool still leaves the title bar",
                1,
                {170, -5},
                [](CanvasFixture& f) {
                    // The title bar is decided before the tool, so a creation cannot start there.
                    f.workspace.setTool(CanvasTool::text);
                    return Target::titleBar();
                }},
        HitCase{"app icon's hit rectangle, left edge",
                1,
                {100, 200},
                [](CanvasFixture&) { return Target::item(FinderItemKind::appIcon); }},
        HitCase{"app icon's hit rectangle, right edge",
                1,
                {240, 200},
                [](CanvasFixture&) { return Target::background(); }},
        HitCase{"app icon's hit rectangle, bottom edge",
                1,
                {170, 285.25},
                [](CanvasFixture&) { return Target::background(); }},
        HitCase{"just inside the bottom edge",
                1,
                {170, 285.2},
                [](CanvasFixture&) { return Target::item(FinderItemKind::appIcon); }},
        HitCase{"overlapping items: the Applications link wins",
                1,
                {200, 200},
                [](CanvasFixture& f) {
                    // The link's rectangle now covers x from 160 to 300 and the app's 100 to 240,
                    // so a press at x = 200 lies in both.
                    f.project.applicationsItem.center = {230, 190};
                    return Target::item(FinderItemKind::applications);
                }},
        HitCase{"2 right of a layer",
                1,
                {302, 30},
                [](CanvasFixture& f) {
                    // A layer answers 3 points beyond its frame, here from 247 to 303. That range
                    // is half-open too: 302 is inside, 303 is not, and 247 on the left is.
                    return Target::layer(f.addLayer({250, 20, 50, 20}));
                }},
        HitCase{"3 right of a layer",
                1,
                {303, 30},
                [](CanvasFixture& f) {
                    f.addLayer({250, 20, 50, 20});
                    return Target::background();
                }},
        HitCase{"3 left of a layer",
                1,
                {247, 30},
                [](CanvasFixture& f) {
                    return Target::layer(f.addLayer({250, 20, 50, 20}));
                }},
        HitCase{"a locked layer above an unlocked one",
                1,
                {270, 30},
                [](CanvasFixture& f) {
                    f.addLayer({250, 20, 50, 20});
                    // The arguments after the frame are rotation, locked and hidden. The press
                    // lies in both layers, and the upper one, being locked but visible, stops the
                    // search: the layer below gets no answer and the press falls to the
                    // background.
                    f.addLayer({260, 20, 50, 20}, 0, true);
                    return Target::background();
                }},
        HitCase{"a hidden locked layer lets the one below answer",
                1,
                {270, 30},
                [](CanvasFixture& f) {
                    const QUuid below = f.addLayer({250, 20, 50, 20});
                    // Hidden as well as locked, so it is passed over instead of stopping the
                    // search.
                    f.addLayer({260, 20, 50, 20}, 0, true, true);
                    return Target::layer(below);
                }},
        HitCase{"the top-most of two layers",
                1,
                {270, 30},
                [](CanvasFixture& f) {
                    f.addLayer({250, 20, 50, 20});
                    // Layers added later lie above earlier ones.
                    return Target::layer(f.addLayer({260, 20, 50, 20}));
                }},
        // A 100 × 20 layer at (250, 20) turned by 90°: centre (300, 30), outline 20 wide, 100 high.
        HitCase{"inside the rotated outline",
                1,
                {300, 75},
                [](CanvasFixture& f) {
                    // The turned outline covers x from 290 to 310 and y from -20 to 80, so this
                    // press is inside although it is far below the unturned frame.
                    return Target::layer(f.addLayer({250, 20, 100, 20}, 90));
                }},
        HitCase{"a corner the rotation left",
                1,
                {260, 25},
                [](CanvasFixture& f) {
                    // The press is inside the stored frame but 30 points left of the turned
                    // outline, so the frame alone must not decide.
                    f.addLayer({250, 20, 100, 20}, 90);
                    return Target::background();
                }},
        HitCase{"the top handle of a layer turned by 90°",
                1,
                {310, 30},
                [](CanvasFixture& f) {
                    const QUuid id = f.addLayer({250, 20, 100, 20}, 90);
                    // Unturned, the top handle is 10 above the centre, at (300, 20); the turn by
                    // 90° carries it to (310, 30). The layer answers at this point too, so handles
                    // are asked first.
                    return select(f, id, Target::handle(id, CanvasHandle::top));
                }},
        HitCase{"3 right of topLeft on a 10 wide layer: the earlier handle",
                1,
                {253, 20},
                [](CanvasFixture& f) {
                    const QUuid id = f.addLayer({250, 20, 10, 40});
                    // The top handle at x = 255 is nearer, 2 points away against 3, but both are
                    // within reach and the first in order wins, not the closest.
                    return select(f, id, Target::handle(id, CanvasHandle::topLeft));
                }},
        HitCase{"6.9 from a handle",
                1,
                {250, 60 + 6.9},
                [](CanvasFixture& f) {
                    const QUuid id = f.addLayer({250, 20, 100, 40});
                    // The handle is at (250, 60). The press is already outside the layer's own
                    // 3-point margin, so only the handle can answer.
                    return select(f, id, Target::handle(id, CanvasHandle::bottomLeft));
                }},
        HitCase{"7 from a handle",
                1,
                {250, 60 + 7},
                [](CanvasFixture& f) {
                    const QUuid id = f.addLayer({250, 20, 100, 40});
                    // The reach of 7 is exclusive, so at exactly 7 the press falls through to the
                    // background.
                    return select(f, id, Target::background());
                }},
        HitCase{"handles reach 70 at zoom 0.05",
                0.05,
                {250 + 69, 20},
                [](CanvasFixture& f) {
                    const QUuid id = f.addLayer({250, 20, 300, 300});
                    // 7 / 0.1 = 70 window points. The layer is 300 wide so that the next handle,
                    // at x = 400, is 81 away and cannot interfere.
                    return select(f, id, Target::handle(id, CanvasHandle::topLeft));
                }},
        HitCase{"a selected locked layer has no handles",
                1,
                {250, 19},
                [](CanvasFixture& f) {
                    const QUuid id = f.addLayer({250, 20, 100, 40}, 0, true);
                    // The press is 1 point above the corner, within reach of a handle and of the
                    // layer's margin, but a locked layer offers neither.
                    return select(f, id, Target::background());
                }},
        HitCase{"a selection naming a missing layer",
                1,
                {250, 30},
                [](CanvasFixture& f) {
                    const QUuid id = f.addLayer({250, 20, 100, 40});
                    // The random id matches no layer. Such a selection gives no handles and must
                    // not keep the layer under the press from answering.
                    return select(f, QUuid::createUuid(), Target::layer(id));
                }}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CanvasHitTest, SelectionFollowsTheHit) {
    const QUuid id = QUuid::createUuid();
    // The selection before the press. A creation target hands it back unchanged, even when it is
    // empty; the other targets replace it.
    const std::optional<CanvasSelection> layer = CanvasSelection::layer(QUuid::createUuid());
    using CanvasHitTest::selectionFor;
    EXPECT_EQ(selectionFor(Target::handle(id, CanvasHandle::left), std::nullopt), CanvasSelection::layer(id));
    EXPECT_EQ(selectionFor(Target::layer(id), std::nullopt), CanvasSelection::layer(id));
    EXPECT_EQ(selectionFor(Target::titleBar(), layer), CanvasSelection::window());
    EXPECT_EQ(selectionFor(Target::windowResize(), layer), CanvasSelection::window());
    EXPECT_EQ(selectionFor(Target::background(), layer), CanvasSelection::background());
    EXPECT_EQ(selectionFor(Target::item(FinderItemKind::appIcon), layer), CanvasSelection::appIcon());
    EXPECT_EQ(selectionFor(Target::item(FinderItemKind::applications), layer),
              CanvasSelection::applications());
    EXPECT_EQ(selectionFor(Target::create(CanvasTool::text), layer), layer);
    EXPECT_EQ(selectionFor(Target::create(CanvasTool::text), std::nullopt), std::nullopt);
}

TEST(CanvasHitTest, TargetsCompareByCaseAndPayload) {
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(Target::handle(id, CanvasHandle::top), Target::handle(id, CanvasHandle::top));
    EXPECT_NE(Target::handle(id, CanvasHandle::top), Target::handle(id, CanvasHandle::left));
    EXPECT_NE(Target::create(CanvasTool::text), Target::create(CanvasTool::arrow));
    // Both carry the same id, so only the kind of target can tell them apart.
    EXPECT_NE(Target::layer(id), Target::handle(id, CanvasHandle::topLeft));
    // Equal targets need equal hashes, or a hashed container would not find them again.
    EXPECT_EQ(qHash(Target::layer(id)), qHash(Target::layer(id)));
}

TEST(CanvasGeometry, SelectedRectIsTheIconSquareOrAVisibleLayer) {
    CanvasFixture f;
    const QUuid shown = f.addLayer({1, 2, 3, 4});
    const QUuid hidden = f.addLayer({1, 2, 3, 4}, 0, false, true);
    using CanvasGeometry::selectedRect;
    // The 128-point icon square around the centre (170, 190): 170 - 64 = 106 and 190 - 64 = 126.
    // It is smaller than the item's 140 × 165.25 hit rectangle.
    EXPECT_EQ(selectedRect(f.project, CanvasSelection::appIcon()), QRectF(106, 126, 128, 128));
    EXPECT_EQ(selectedRect(f.project, CanvasSelection::layer(shown)), QRectF(1, 2, 3, 4));
    // A hidden layer can still be selected but has no rectangle, just like the window or no
    // selection at all.
    EXPECT_EQ(selectedRect(f.project, CanvasSelection::layer(hidden)), std::nullopt);
    EXPECT_EQ(selectedRect(f.project, CanvasSelection::window()), std::nullopt);
    EXPECT_EQ(selectedRect(f.project, std::nullopt), std::nullopt);
}

} // namespace
} // namespace vantle
