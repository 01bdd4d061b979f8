/*
 * Computes a layer's new origin from the free space around its frame, or from two icon centres.
 * Each result passes through one rounding helper, which writes a coordinate only when it is
 * finite.
 */
#include "Features/CreativeAtelier/PropertiesInspector/LayerAlignment.h"

#include <cmath>

namespace vantle::LayerAlignment {

namespace {

// std::round rounds halves away from zero: −1.5 becomes −2, as the Mac's rounding does.
void setRounded(double& coordinate, double value) {
    const double rounded = std::round(value);
    if (std::isfinite(rounded))
        coordinate = rounded;
}

} // namespace

void centerHorizontally(DesignLayer& layer, const WindowSettings& window) {
    // A frame 101 wide in a window 640 wide gives 269.5, stored as 270; a frame wider than the
    // window gets a negative x.
    setRounded(layer.frame.x, (window.width - layer.frame.width) * 0.5);
}

void centerVertically(DesignLayer& layer, const WindowSettings& window) {
    setRounded(layer.frame.y, (window.height - layer.frame.height) * 0.5);
}

void centerBetweenIcons(DesignLayer& layer, const CanvasPoint& appCenter,
                        const CanvasPoint& applicationsCenter) {
    // Centres at 180 and 460 with a width of 100 give 320 − 50 = 270.
    setRounded(layer.frame.x, (appCenter.x + applicationsCenter.x) * 0.5 - layer.frame.width * 0.5);
    setRounded(layer.frame.y, (appCenter.y + applicationsCenter.y) * 0.5 - layer.frame.height * 0.5);
}

} // namespace vantle::LayerAlignment
