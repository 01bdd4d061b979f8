#include "Components/StepNumber.h"

#include "DesignSystem/Palette.h"

#include <QPainter>

namespace vantle {

StepNumber::StepNumber(int number, QWidget* parent) : QWidget(parent), m_number(number) {
    setFixedSize(22, 22);
}

void StepNumber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DS::Palette::accent());
    painter.drawEllipse(rect());
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
}

} // namespace vantle
