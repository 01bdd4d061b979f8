/*
 * Computes the frame a layer gets when one of its handles is dragged. The pointer's travel is
 * turned into the layer's unrotated axes and added to the edges the handle holds; then come
 * proportions, the minimum side, the grid and whole-point rounding, each working on the result of
 * the step before. No state is kept, so the delta counts from the frame passed in.
 */
#include "Features/CreativeAtelier/Canvas/LayerResize.h"

#include "Features/CreativeAtelier/Canvas/CanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantle {

CanvasRect LayerResize::resized(const DesignLayer& layer, CanvasHandle handle, const QPointF& delta,
                                const CanvasSettings& settings, bool shiftHeld, bool commandHeld) {
    // Turning by minus the rotation undoes it: for a layer at 90 degrees a delta of (0, 10)
    // becomes (10, 0), so dragging its right handle down the screen widens it.
    const double theta = -layer.rotation * std::numbers::pi / 180;
    const double ldx = delta.x() * std::cos(theta) - delta.y() * std::sin(theta);
    const double ldy = delta.x() * std::sin(theta) + delta.y() * std::cos(theta);

    const CanvasRect& f = layer.frame;
    double x = f.x, y = f.y, width = f.width, height = f.height;
    switch (handle) {
    case CanvasHandle::topLeft:
        x += ldx, y += ldy, width -= ldx, height -= ldy;
        break;
    case CanvasHandle::top:
        y += ldy, height -= ldy;
        break;
    case CanvasHandle::topRight:
        y += ldy, width += ldx, height -= ldy;
        break;
    case CanvasHandle::right:
        width += ldx;
        break;
    case CanvasHandle::bottomRight:
        width += ldx, height += ldy;
        break;
    case CanvasHandle::bottom:
        height += ldy;
        break;
    case CanvasHandle::bottomLeft:
        x += ldx, width -= ldx, height += ldy;
        break;
    case CanvasHandle::left:
        x += ldx, width -= ldx;
        break;
    }

    // The width leads except at the top and bottom handles, which move the height alone. A 200 ×
    // 100 frame has aspect 2, so a width dragged to 300 gives a height of 150.
    if (shiftHeld && f.width > 0 && f.height > 0) {
        const double aspect = f.width / f.height;
        if (handle == CanvasHandle::top || handle == CanvasHandle::bottom)
            width = aspect * std::abs(height);
        else
            height = std::abs(width) / aspect;
    }
    // The origin stays where step one put it: an edge dragged past the opposite one does not
    // mirror the frame, which then starts at the dragged edge.
    width = std::max(std::abs(width), kMinimumSide);
    height = std::max(std::abs(height), kMinimumSide);

    // The minimum is applied again because a short side can round to 0 on the grid.
    if (!commandHeld && settings.snapping && settings.showGrid) {
        const double g = settings.gridSize;
        x = CanvasGeometry::roundedToMultiple(x, g);
        y = CanvasGeometry::roundedToMultiple(y, g);
        width = std::max(CanvasGeometry::roundedToMultiple(width, g), kMinimumSide);
        height = std::max(CanvasGeometry::roundedToMultiple(height, g), kMinimumSide);
    }
    return {std::round(x), std::round(y), std::round(width), std::round(height)};
}

} // namespace vantle
