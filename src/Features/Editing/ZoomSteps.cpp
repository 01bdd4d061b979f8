/*
 * Searches the workspace's ascending zoom steps from one end or the other, so the first match is
 * the nearest step.
 */
#include "Features/Editing/ZoomSteps.h"

#include "Features/Editing/WorkspaceState.h"

#include <algorithm>

namespace vantle::ZoomSteps {

namespace {
constexpr double kTolerance = 0.001;
}

double zoomedIn(double zoom) {
    const auto& steps = WorkspaceState::kZoomSteps;
    // From 1.0, the step 1.0 fails against 1.001 and 1.25 is taken.
    const auto next =
        std::find_if(steps.begin(), steps.end(), [&](double step) { return step > zoom + kTolerance; });
    return next == steps.end() ? zoom : *next;
}

double zoomedOut(double zoom) {
    const auto& steps = WorkspaceState::kZoomSteps;
    const auto next =
        std::find_if(steps.rbegin(), steps.rend(), [&](double step) { return step < zoom - kTolerance; });
    // From 5.0 this gives 4.0; from 0.25 it stays.
    return next == steps.rend() ? zoom : *next;
}

} // namespace vantle::ZoomSteps
