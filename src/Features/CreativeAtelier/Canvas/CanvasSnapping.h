#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasGuide.h"
#include "Features/CreativeAtelier/Canvas/CanvasSettings.h"
#include "Features/Editing/CanvasSelection.h"
#include "Models/DMGProject.h"

#include <QList>
#include <QRectF>

namespace vantle {

// Snapping of a moving rectangle to smart guides (the edges and centres of the window, the
// Finder items and the other visible layers) or, on an axis where no guide is in reach and the
// grid is shown, of its minimum edge to the grid.
struct CanvasSnapping {
    QRectF rect;
    QList<CanvasGuide> guides; // the vertical one first; empty when neither axis snapped

    // Reach of a guide in screen points.
    static constexpr double kReach = 6;

    // `excluding` leaves the moving item or layer out of the targets. With Command held or
    // snapping off the rectangle is returned as it is, with no guides. `project` is the current
    // one, not the drag's origin.
    static CanvasSnapping snap(const QRectF& rect, const CanvasSelection& excluding,
                               const DMGProject& project, const CanvasSettings& settings, double scale,
                               bool commandHeld);
};

} // namespace vantle
