#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace vantle::DS {

// A rounded rectangle; the radius is capped at half the shorter side.
QPainterPath roundedPath(const QRectF& rect, qreal radius);

// Fills the rounded rectangle, antialiased.
void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);

// Strokes the rounded rectangle with the whole line inside its edge (the shape inset by half the
// line width), so a border never spills over the neighbour or gets clipped at the widget's edge.
void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width);

// The colour of the keyboard-focus ring: the accent colour at 0.6.
QColor focusRingColor();

// The keyboard-focus ring of a control: 2 points of the focus-ring colour inside its edge, with a
// line of the surface colour inside the ring. That line keeps the ring visible where the control
// is filled with the accent colour itself (a primary button, a selected row, the active tool).
void strokeFocusRing(QPainter& painter, const QRectF& rect, qreal radius);

} // namespace vantle::DS
