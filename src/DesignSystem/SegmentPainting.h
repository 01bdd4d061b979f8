#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace vantle::DS {

// One segment of a segmented control as every such control draws it: the chosen one on the
// selected colour, a pressed one on the hairline, the focus ring round it. Answers the colour its
// label or symbol takes, and where they go.
struct SegmentLook {
    QColor ink;
    QRectF content;
};
SegmentLook paintSegment(QPainter& painter, const QRectF& bounds, bool checked, bool down, bool focused);

} // namespace vantle::DS
