#pragma once

#include <QPainterPath>
#include <QSizeF>

namespace vantle {

// The grid drawn over the window's background while the grid is shown, in screen points.
namespace GridOverlay {

// Lines closer than this would merge into a tinted sheet that hides the design.
inline constexpr double kMinimumSpacing = 4;

// One path of all lines over content of `size`: vertical lines at x = spacing, 2 × spacing, …
// while x is inside the width, from the top edge to the bottom one, then horizontal lines the
// same way. None at 0, where the window's edge already is. Empty when the spacing is under
// kMinimumSpacing or not a number.
QPainterPath path(const QSizeF& size, double spacing);

} // namespace GridOverlay
} // namespace vantle
