#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasHandle.h"
#include "Features/CreativeAtelier/Canvas/CanvasSettings.h"
#include "Models/DesignLayer.h"

#include <QPointF>

namespace vantle {

// The frame of a layer dragged by one of its handles.
struct LayerResize {
    // Handles never make a side smaller than this.
    static constexpr double kMinimumSide = 4;

    // The delta is turned into the layer's own axes, the dragged edges move by it, Shift keeps
    // the proportions the layer had (only when both of its sides were positive: a zero side has
    // no proportion to keep), sides become at least 4, and with snapping and the grid on (and
    // Command up) the frame is rounded to the grid. The frame changes in its own unrotated terms;
    // every value is rounded to a whole point.
    static CanvasRect resized(const DesignLayer& layer, CanvasHandle handle, const QPointF& delta,
                              const CanvasSettings& settings, bool shiftHeld, bool commandHeld);
};

} // namespace vantle
