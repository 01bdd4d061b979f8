#include "DesignSystem/ActivitySpinner.h"

#include "DesignSystem/Palette.h"

#include <QPainter>

namespace vantle {

ActivitySpinner::ActivitySpinner(int size, QWidget* parent) : QWidget(parent), m_size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void ActivitySpinner::showEvent(QShowEvent*) {
    m_timer.start();
}

void ActivitySpinner::hideEvent(QHideEvent*) {
    m_timer.stop();
}

void ActivitySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(1.5, m_size / 8.0);
    const qreal side = qMin(width(), height()) - pen;
    const QRectF box(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    QColor track = DS::Palette::border();
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(box);
    painter.setPen(QPen(DS::Palette::secondaryText(), pen, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}

} // namespace vantle
