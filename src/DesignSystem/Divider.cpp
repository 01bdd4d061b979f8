#include "DesignSystem/Divider.h"

#include "DesignSystem/Palette.h"

#include <QPainter>

namespace vantle {

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), DS::Palette::hairline());
}

} // namespace vantle
