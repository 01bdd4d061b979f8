#include "DesignSystem/DotGrid.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vantle {

DotGrid::DotGrid(qreal spacing, QWidget* parent) : QWidget(parent), m_spacing(spacing) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void DotGrid::setSpacing(qreal spacing) {
    m_spacing = spacing;
    update();
}

QList<QPointF> DotGrid::dotCenters(const QSizeF& size, qreal spacing) {
    QList<QPointF> result;
    if (!std::isfinite(spacing) || spacing < kMinimumSpacing)
        return result;
    const qreal half = spacing * 0.5;
    // Counted, not accumulated, so the positions stay exact on large canvases.
    for (qint64 row = 0;; ++row) {
        const qreal y = half + row * spacing;
        if (!(y < size.height()))
            break;
        for (qint64 column = 0;; ++column) {
            const qreal x = half + column * spacing;
            if (!(x < size.width()))
                break;
            result.append(QPointF(x, y));
        }
    }
    return result;
}

void DotGrid::paint(QPainter& painter, const QRectF& area, qreal spacing) {
    painter.fillRect(area, DS::Palette::stage());
    const QList<QPointF> centers = dotCenters(area.size(), spacing);
    if (centers.isEmpty())
        return;
    const qreal radius = kDotDiameter / 2;
    QPainterPath dots;
    // Dots closer than their diameter overlap; the overlaps stay filled.
    dots.setFillRule(Qt::WindingFill);
    for (const QPointF& center : centers)
        dots.addEllipse(area.topLeft() + center, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(dots, DS::Palette::gridDot());
    painter.restore();
}

void DotGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), m_spacing);
}

} // namespace vantle
