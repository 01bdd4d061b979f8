#include "Features/CreativeAtelier/Canvas/GridOverlay.h"

namespace vantle::GridOverlay {

QPainterPath path(const QSizeF& size, double spacing) {
    QPainterPath lines;
    // The comparison is false for NaN; an infinite spacing gives no line inside the content.
    if (!(spacing >= kMinimumSpacing))
        return lines;
    // Multiples rather than a running sum, so the thousandth line is not off by the rounding
    // of all before it.
    for (double n = 1; n * spacing < size.width(); ++n) {
        lines.moveTo(n * spacing, 0);
        lines.lineTo(n * spacing, size.height());
    }
    for (double n = 1; n * spacing < size.height(); ++n) {
        lines.moveTo(0, n * spacing);
        lines.lineTo(size.width(), n * spacing);
    }
    return lines;
}

} // namespace vantle::GridOverlay
