/*
 * Checks, one table row at a time, which frame a layer gets when one of its handles is dragged.
 * Each row's frame and rotation go into a rectangle layer, its grid flag into the canvas settings,
 * and the resized frame must equal the expected one.
 */
#include "Features/CreativeAtelier/Canvas/LayerResize.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vantle {
namespace {

struct Case {
    const char* name;
    CanvasRect frame;
    double rotation;
    CanvasHandle handle;
    QPointF delta;
    bool shift;
    bool grid;
    CanvasRect expected;
};

// Holds no state: each row builds its own layer and settings, so rows can be added or reordered
// freely.
class LayerResizeTable : public ::testing::TestWithParam<Case> {};

TEST_P(LayerResizeTable, MovesTheDraggedEdges) {
    const Case& c = GetParam();
    DesignLayer layer = DesignLayer::shape(ShapeKind::rectangle, c.frame);
    layer.rotation = c.rotation;
    CanvasSettings settings;
    settings.showGrid = c.grid;
    const CanvasRect result = LayerResize::resized(layer, c.handle, c.delta, settings, c.shift, false);
    EXPECT_EQ(result, c.expected) << c.name;
    EXPECT_TRUE(std::isfinite(result.width) && std::isfinite(result.height)) << c.name;
}

using H = CanvasHandle;

// Expected sizes are whole numbers: 100 + 25.4 gives 125, and with Shift the height follows the
// 2:1 proportion, 62.7, to 63. A drag to width 2 stops at 4. On the grid, x 13 becomes 10 and
// width 125.4 becomes 130. At 90° a downward drag of 30 lies along the layer's own width, hence
// 130.
INSTANTIATE_TEST_SUITE_P(
    Handles, LayerResizeTable,
    ::testing::Values(
        Case{"right", {10, 10, 100, 50}, 0, H::right, {25.4, 30}, false, false, {10, 10, 125, 50}},
        Case{"right with Shift", {10, 10, 100, 50}, 0, H::right, {25.4, 30}, true, false, {10, 10, 125, 63}},
        Case{"bottom with Shift", {10, 10, 100, 50}, 0, H::bottom, {0, 10}, true, false, {10, 10, 120, 60}},
        Case{"topLeft", {10, 10, 100, 50}, 0, H::topLeft, {5, 5}, false, false, {15, 15, 95, 45}},
        Case{"left past the opposite edge",
             {0, 0, 100, 50},
             0,
             H::left,
             {130, 0},
             false,
             false,
             {130, 0, 30, 50}},
        Case{"right to below the minimum",
             {0, 0, 100, 50},
             0,
             H::right,
             {-98, 0},
             false,
             false,
             {0, 0, 4, 50}},
        Case{"right rounded to the grid",
             {13, 10, 100, 50},
             0,
             H::right,
             {25.4, 0},
             false,
             true,
             {10, 10, 130, 50}},
        Case{"turned by 90°: downward is wider",
             {0, 0, 100, 20},
             90,
             H::right,
             {0, 30},
             false,
             false,
             {0, 0, 130, 20}},
        // A zero-width layer has no proportion: Shift must not make its height infinite.
        Case{
            "zero width with Shift", {0, 0, 0, 50}, 0, H::bottomRight, {10, 10}, true, false, {0, 0, 10, 60}},
        Case{"zero height with Shift", {0, 0, 50, 0}, 0, H::bottom, {0, 10}, true, false, {0, 0, 50, 10}}));

} // namespace
} // namespace vantle
