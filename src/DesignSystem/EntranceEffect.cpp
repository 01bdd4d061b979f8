#include "DesignSystem/EntranceEffect.h"

#include <QPainter>

namespace vantle::DS {

EntranceEffect::EntranceEffect(qreal startScale, QObject* parent)
    : QGraphicsEffect(parent), m_startScale(startScale) {}

void EntranceEffect::setProgress(qreal progress) {
    m_progress = progress;
    update();
}

void EntranceEffect::draw(QPainter* painter) {
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (picture.isNull())
        return;
    const QRectF area(offset, picture.deviceIndependentSize());
    const qreal scale = m_startScale + (1 - m_startScale) * m_progress;
    painter->save();
    painter->setOpacity(painter->opacity() * m_progress);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(area.center());
    painter->scale(scale, scale);
    painter->translate(-area.center());
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace vantle::DS
