#include "Components/StepCard.h"

#include "Components/StepNumber.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

StepCard::StepCard(int number, const QString& title, const QString& text, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(new StepNumber(number), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(new DSLabel(title, DS::FontToken::bodyMedium, DS::ColorToken::primaryText));
    auto* body = new DSLabel(text, DS::FontToken::callout, DS::ColorToken::secondaryText);
    body->setWordWrap(true);
    texts->addWidget(body);
    texts->addStretch(1);
    row->addLayout(texts, 1);
}

void StepCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(DS::roundedPath(QRectF(rect()), 10), DS::Palette::raised());
}

} // namespace vantle
