/*
 * Reads the canvas's stored settings into a plain value, a snapshot that does not follow later
 * changes.
 */
#include "Features/CreativeAtelier/Canvas/CanvasSettings.h"

#include "Platform/UserDefaults.h"

#include <cmath>

namespace vantle {

// Sizes of 0, -5, NaN and infinity all give 10, while 0.5 is kept. Infinity is above zero, so the
// finite test is needed too.
double CanvasSettings::usableGridSize(double stored) {
    return std::isfinite(stored) && stored > 0 ? stored : kDefaultGridSize;
}

CanvasSettings CanvasSettings::read(const platform::UserDefaults& defaults) {
    namespace keys = platform::UserDefaultKeys;
    CanvasSettings settings;
    settings.showGrid = defaults.boolValue(QString::fromLatin1(keys::canvasShowGrid));
    settings.snapping = defaults.boolValue(QString::fromLatin1(keys::canvasSnapping));
    settings.gridSize = usableGridSize(defaults.doubleValue(QString::fromLatin1(keys::canvasGridSize)));
    return settings;
}

} // namespace vantle
