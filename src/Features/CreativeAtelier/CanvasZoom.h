#pragma once

namespace vantle {

// The zoom steps of the info bar's buttons, the Canvas menu and Ctrl + wheel. A zoom within 0.001
// of a step counts as that step, so a zoom a pinch left at 0.3305 zooms in to 0.5, not to 0.33.
namespace CanvasZoom {

// The first step above zoom + 0.001, or the zoom itself at the top.
double zoomedIn(double zoom);
// The first step, from the top, below zoom − 0.001, or the zoom itself at the bottom.
double zoomedOut(double zoom);

} // namespace CanvasZoom
} // namespace vantle
