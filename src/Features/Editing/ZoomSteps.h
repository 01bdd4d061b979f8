#pragma once

// The zoom steps of the info bar's buttons, the Canvas menu and Ctrl + wheel.
namespace vantle::ZoomSteps {

// The next zoom step above `zoom`; `zoom` itself when it is at or above the largest step. The
// tolerance of 0.001 keeps a zoom that equals a step from choosing that same step.
double zoomedIn(double zoom);
// The next zoom step below `zoom`; `zoom` itself at or below the smallest step.
double zoomedOut(double zoom);

} // namespace vantle::ZoomSteps
