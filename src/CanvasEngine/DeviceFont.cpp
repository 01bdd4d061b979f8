#include "CanvasEngine/DeviceFont.h"

#include <QImage>
#include <cmath>

namespace vantle::DeviceFont {

namespace {

QFont resized(const QFont& font, int dpi) {
    if (dpi <= 0 || dpi == 72)
        return font;
    QFont result = font;
    result.setPointSizeF(font.pointSizeF() * 72.0 / dpi);
    return result;
}

} // namespace

bool isDrawable(double pointSize) {
    return std::isfinite(pointSize) && pointSize > 0 && pointSize <= kMaxPixelSize;
}

QFont adapted(const QFont& font, const QPaintDevice* device) {
    return device ? resized(font, device->logicalDpiY()) : font;
}

QFont forLayout(const QFont& font) {
    // A new QImage records Qt's default resolution, the one a layout without a device uses.
    return resized(font, QImage(1, 1, QImage::Format_Mono).logicalDpiY());
}

} // namespace vantle::DeviceFont
