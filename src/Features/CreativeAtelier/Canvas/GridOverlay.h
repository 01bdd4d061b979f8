#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>

class QPainter;

namespace vantle {

// The grid drawn over the window's background while the grid is shown, in screen points.
namespace GridOverlay {

// Lines closer than this would merge into a tinted sheet that hides the design.
inline constexpr double kMinimumSpacing = 4;
inline constexpr double kLineWidth = 0.5;

// One path of all lines over content of `size`: vertical lines at x = spacing, 2 × spacing, …
// while x is inside the width, from the top edge to the bottom one, then horizontal lines the
// same way. None at 0, where the window's edge already is. Empty when the spacing is under
// kMinimumSpacing or not a number.
QPainterPath path(const QSizeF& size, double spacing);

// Paints the lines of path() over content of `size` at the painter's origin, kLineWidth wide
// in `colour`, antialiased, as one fill of their outline would: a crossing is laid on once, not
// twice. Where the lines repeat every whole number of device pixels, the inside is one fill of a
// tile of them and the edges are drawn apart, with the outline's pixels; where they only nearly
// repeat (a zoom a pinch left), the tile puts no line more than a sixteenth of a device pixel
// from its place; otherwise the outline is filled whole.
void paint(QPainter& painter, const QSizeF& size, double spacing, const QColor& colour);

} // namespace GridOverlay
} // namespace vantle
