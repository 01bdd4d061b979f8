/*
 * Scans the step list, which must ascend, upwards or reversed for the neighbouring zoom step.
 */
#include "Features/CreativeAtelier/CanvasZoom.h"

#include "Features/Shell/WorkspaceState.h"

#include <ranges>

namespace vantle::CanvasZoom {

double zoomedIn(double zoom) {
    for (double step : WorkspaceState::kZoomSteps)
        if (step > zoom + 0.001)
            return step;
    return zoom;
}

double zoomedOut(double zoom) {
    // From 0.3305 the step 0.33 is skipped, since 0.3295 is not above it.
    for (double step : WorkspaceState::kZoomSteps | std::views::reverse)
        if (zoom - 0.001 > step)
            return step;
    return zoom;
}

} // namespace vantle::CanvasZoom
