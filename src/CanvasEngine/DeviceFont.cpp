#include "CanvasEngine/DeviceFont.h"

#include <cmath>

namespace vantle::DeviceFont {

bool isDrawable(double pointSize) {
    return std::isfinite(pointSize) && pointSize > 0 && pointSize <= maxPixelSize;
}

QFont adapted(const QFont& font, const QPaintDevice* device) {
    if (!device || device->logicalDpiY() <= 0 || device->logicalDpiY() == 72)
        return font;
    QFont result = font;
    result.setPointSizeF(font.pointSizeF() * 72.0 / device->logicalDpiY());
    return result;
}

} // namespace vantle::DeviceFont
