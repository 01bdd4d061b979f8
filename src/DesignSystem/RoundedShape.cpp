#include "DesignSystem/RoundedShape.h"

#include "DesignSystem/Palette.h"

#include <QPainter>

namespace vantle::DS {

QPainterPath roundedPath(const QRectF& rect, qreal radius) {
    QPainterPath path;
    const qreal r = qBound<qreal>(0, radius, qMin(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color) {
    if (rect.isEmpty() || color.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(roundedPath(rect, radius));
    painter.restore();
}

void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width) {
    if (rect.isEmpty() || width <= 0)
        return;
    const qreal half = width / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedPath(rect.adjusted(half, half, -half, -half), qMax<qreal>(0, radius - half)));
    painter.restore();
}

QColor focusRingColor() {
    QColor ring = Palette::accent();
    ring.setAlphaF(0.6f);
    return ring;
}

void strokeFocusRing(QPainter& painter, const QRectF& rect, qreal radius) {
    constexpr qreal kRing = 2;
    strokeInside(painter, rect, radius, focusRingColor(), kRing);
    strokeInside(painter, rect.adjusted(kRing, kRing, -kRing, -kRing), qMax<qreal>(0, radius - kRing),
                 Palette::surface(), 1);
}

} // namespace vantle::DS
