#include "DesignSystem/Divider.h"

#include "DesignSystem/Palette.h"

#include <QPainter>

namespace vantle {

Divider::Divider(Qt::Orientation orientation, DS::ColorToken color, QWidget* parent)
    : QWidget(parent), m_color(color) {
    if (orientation == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), DS::Palette::color(m_color));
}

} // namespace vantle
