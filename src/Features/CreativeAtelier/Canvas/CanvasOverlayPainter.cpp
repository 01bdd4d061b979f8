/*
 * Draws the editing marks, the grid and the resize handle with a painter whose origin the caller
 * has already placed. Positions held in window points are multiplied by the scale here, while pen
 * widths and handle sizes are used as they are. The painter's state is saved before it is changed
 * and restored afterwards, so the caller's pen, brush and transform survive. Marks carries a bare
 * project pointer that is read without a check, so it must be set before painting.
 */
#include "Features/CreativeAtelier/Canvas/CanvasOverlayPainter.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/Symbols.h"
#include "Features/CreativeAtelier/Canvas/CanvasGeometry.h"
#include "Features/CreativeAtelier/Canvas/CanvasHandle.h"
#include "Features/CreativeAtelier/Canvas/FinderWindowPainter.h"
#include "Features/CreativeAtelier/Canvas/GridOverlay.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vantle::CanvasOverlayPainter {

namespace {

// QPen counts dash lengths in pen widths; the marks' dashes are given in screen points.
QPen dashedPen(const QColor& colour, double width, double on, double off) {
    // With a width of 2, dashes of 6 and gaps of 4 become the pattern 3, 2. The width must not be
    // zero, as it is the divisor.
    QPen pen(colour, width);
    pen.setDashPattern({on / width, off / width});
    return pen;
}

// A rectangle stroked inside: the stroke's outer edge on the rectangle's edge.
QRectF insetForStroke(const QRectF& rect, double width) {
    // A pen straddles its path, so half the width is taken off each side: a stroke of 2 on a side
    // from 0 to 100 runs along 1 and 99 and covers nothing outside.
    return rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
}

// Draws at most one of two marks: an outline when the selection has a rectangle, else the dashed
// border when it is the background. Other selections draw nothing here.
void paintSelection(QPainter& painter, const Marks& marks, const QRectF& area) {
    const DMGProject& project = *marks.project;
    const double s = marks.scale;
    const QColor accent = DS::Palette::accent();
    if (const std::optional<QRectF> rect = CanvasGeometry::selectedRect(project, marks.selection)) {
        const DesignLayer* layer = CanvasGeometry::selectedLayer(project, marks.selection);
        const double rotation = layer ? layer->rotation : 0;
        const QRectF box(0, 0, rect->width() * s, rect->height() * s);
        painter.save();
        // The origin goes to the rectangle's centre, is turned there, then moves back by half the
        // box. The box can so be drawn from 0, 0 and still turns about its own centre.
        painter.translate(rect->center().x() * s, rect->center().y() * s);
        // A NaN or infinite angle would spoil the whole transform, so such a layer gets an upright
        // outline.
        if (std::isfinite(rotation))
            painter.rotate(rotation);
        painter.translate(-box.width() / 2, -box.height() / 2);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(accent, 1.5));
        painter.drawRect(insetForStroke(box, 1.5));
        // Handles need an unlocked layer; a locked one, or a selection that has a rectangle but no
        // layer, shows the outline alone.
        if (layer && !layer->isLocked) {
            // The frame starts at 0, 0 because the painter is already moved and turned, which
            // makes the handles follow the layer's rotation.
            const CanvasRect local{0, 0, layer->frame.width * s, layer->frame.height * s};
            for (CanvasHandle handle : kCanvasHandles) {
                const QPointF at = handlePoint(handle, local);
                const QRectF square(at.x() - kHandleSize / 2, at.y() - kHandleSize / 2, kHandleSize,
                                    kHandleSize);
                QPainterPath path;
                path.addRoundedRect(insetForStroke(square, 1.5), 2, 2);
                painter.fillPath(path, Qt::white);
                painter.strokePath(path, QPen(accent, 1.5));
            }
        }
        painter.restore();
    } else if (marks.selection && marks.selection->kind() == CanvasSelection::Kind::background) {
        QColor colour = accent;
        colour.setAlphaF(0.8f);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(dashedPen(colour, 2, 6, 4));
        painter.drawRect(insetForStroke(area, 2));
    }
}

} // namespace

void paintContentMarks(QPainter& painter, const Marks& marks) {
    const double s = marks.scale;
    const QRectF area(0, 0, FinderWindowPainter::usableLength(marks.project->window.width) * s,
                      FinderWindowPainter::usableLength(marks.project->window.height) * s);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (marks.creationRect) {
        // A rectangle dragged up or left has a negative size: x 100 with width -40 becomes x 60
        // with width 40. Without this the inset below would push the stroke outwards.
        const QRectF r = marks.creationRect->normalized();
        const QRectF preview(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
        QColor fill = DS::Palette::accent();
        fill.setAlphaF(0.06f);
        painter.fillRect(preview, fill);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(dashedPen(DS::Palette::accent(), 1, 4, 3));
        painter.drawRect(insetForStroke(preview, 1));
    }
    paintSelection(painter, marks, area);
    if (marks.showGuides) {
        painter.setPen(QPen(DS::Palette::guide(), 1));
        for (const CanvasGuide& guide : marks.guides) {
            // A vertical guide's position is an x and its from and to are y values; a horizontal
            // one swaps them. At scale 2, a vertical guide at 50 is drawn at x 100.
            if (guide.axis == CanvasGuide::Axis::vertical)
                painter.drawLine(QPointF(guide.position * s, guide.from * s),
                                 QPointF(guide.position * s, guide.to * s));
            else
                painter.drawLine(QPointF(guide.from * s, guide.position * s),
                                 QPointF(guide.to * s, guide.position * s));
        }
    }
    painter.restore();
}

// Content and spacing must share one unit, as no scale is applied here: the canvas passes a grid
// of 10 at scale 2 as 20.
void paintGrid(QPainter& painter, const QSizeF& content, double spacing) {
    QColor colour = DS::Palette::accent();
    colour.setAlphaF(0.12f);
    GridOverlay::paint(painter, content, spacing, colour);
}

// The circle is centred on the corner, so three quarters of it lie outside the window. The canvas
// therefore turns clipping off before this call.
void paintResizeHandle(QPainter& painter, const QPointF& corner) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(corner.x() - kResizeHandleSize / 2, corner.y() - kResizeHandleSize / 2,
                        kResizeHandleSize, kResizeHandleSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DS::Palette::accent());
    painter.drawEllipse(circle);
    // Taking 4.5 off each side of the circle's 18 leaves a symbol 9 points across.
    Symbols::paint(painter, circle.adjusted(4.5, 4.5, -4.5, -4.5),
                   QStringLiteral("arrow.up.left.and.arrow.down.right"), Qt::white);
    painter.restore();
}

} // namespace vantle::CanvasOverlayPainter
