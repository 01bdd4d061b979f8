#pragma once

#include <QFont>
#include <QPaintDevice>

namespace vantle {

// Fonts of the renderers are sized in points, one point being one unit of the painter's space.
// Qt turns point sizes into pixels by the device's resolution (a QImage's dots per metre), so
// the same font drawn on a 96-dpi picture would come out a third larger.
namespace DeviceFont {

// The largest text size drawn, in device pixels: beyond it glyphs would be larger than any
// window and only cost memory.
constexpr double maxPixelSize = 16384;

// Whether text of `pointSize` can be drawn at all: finite, positive and below the cap.
bool isDrawable(double pointSize);

// `font` resized so that on `device` it measures its point size in painter units.
QFont adapted(const QFont& font, const QPaintDevice* device);

} // namespace DeviceFont
} // namespace vantle
