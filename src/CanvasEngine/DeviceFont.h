#pragma once

#include <QFont>
#include <QPaintDevice>

namespace vantle {

// Fonts of the renderers are sized in points, one point being one unit of the painter's space.
// Qt turns point sizes into pixels by a resolution: the device's (a QImage's dots per metre) for
// a painter's font, Qt's default for a layout made without a device. Either way a font must be
// resized so that it measures its point size in painter units.
namespace DeviceFont {

// The largest text size drawn, in device pixels: beyond it glyphs would be larger than any
// window and only cost memory.
constexpr double kMaxPixelSize = 16384;

// Whether text of `pointSize` can be drawn at all: finite, positive and below the cap.
bool isDrawable(double pointSize);

// `font` resized for a painter on `device`.
QFont adapted(const QFont& font, const QPaintDevice* device);

// `font` resized for a QTextLayout made without a paint device. Such layouts are what text
// layers use: Qt 6.4 multiplies absolute letter spacing by the whole-number ratio of a device's
// resolution to its default, which drops the spacing entirely on a 72-dpi picture.
QFont forLayout(const QFont& font);

} // namespace DeviceFont
} // namespace vantle
