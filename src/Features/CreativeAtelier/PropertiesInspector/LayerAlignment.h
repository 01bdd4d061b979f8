#pragma once

#include "Models/CanvasPoint.h"
#include "Models/DesignLayer.h"
#include "Models/WindowSettings.h"

namespace vantle {

// The layer inspector's alignment buttons, "Align Layer" each. They centre the layer's frame as
// if unrotated (rotation turns the layer about its frame's centre) and round the new origin to
// whole points, halves away from zero. The size and the rotation never change. A coordinate that
// would not be a finite number (a window of infinite size from a hand-edited file) stays as it is.
namespace LayerAlignment {

// "Center H": x = round((window width − frame width) ÷ 2).
void centerHorizontally(DesignLayer& layer, const WindowSettings& window);
// "Center V": y = round((window height − frame height) ÷ 2).
void centerVertically(DesignLayer& layer, const WindowSettings& window);
// "Between Icons": the frame's centre on the midpoint of the two Finder items' centres.
void centerBetweenIcons(DesignLayer& layer, const CanvasPoint& appCenter,
                        const CanvasPoint& applicationsCenter);

} // namespace LayerAlignment
} // namespace vantle
