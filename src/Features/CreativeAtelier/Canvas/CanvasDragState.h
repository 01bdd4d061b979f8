#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasHitTarget.h"
#include "Models/DMGProject.h"

#include <QPointF>

namespace vantle {

// One pointer drag from press to release. Every step is computed from `origin`, the project as
// it was at the press, and the total travel, so steps never accumulate rounding.
struct CanvasDragState {
    CanvasHitTarget target = CanvasHitTarget::background(); // fixed for the whole drag
    QPointF start;                                          // the press, in window points
    DMGProject origin;
    // False until the pointer has travelled 3 screen points; until then the drag changes nothing.
    bool moved = false;
};

} // namespace vantle
