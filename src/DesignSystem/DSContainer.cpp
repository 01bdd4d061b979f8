#include "DesignSystem/DSContainer.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QPainter>

namespace vantle {

namespace {
constexpr qreal kGroupRadius = 10;
constexpr qreal kCardRadius = 12;
} // namespace

DSContainer::DSContainer(Style style, int padding, QWidget* parent)
    : QWidget(parent), m_style(style), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(0);
    if (style == Style::page)
        m_layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void DSContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = rect();
    switch (m_style) {
    case Style::group:
        DS::fillRounded(painter, area, kGroupRadius, DS::Palette::raised());
        break;
    case Style::card:
        DS::fillRounded(painter, area, kCardRadius, DS::Palette::surface());
        DS::strokeInside(painter, area, kCardRadius, DS::Palette::hairline(), 1);
        break;
    case Style::page:
        painter.fillRect(area, DS::Palette::surface());
        break;
    }
}

namespace {
DSContainer* wrap(DSContainer* container, QWidget* content) {
    if (content)
        container->contentLayout()->addWidget(content);
    return container;
}
} // namespace

DSContainer* dsGroup(QWidget* content, int padding, QWidget* parent) {
    return wrap(new DSContainer(DSContainer::Style::group, padding, parent), content);
}

DSContainer* dsCard(QWidget* content, int padding, QWidget* parent) {
    return wrap(new DSContainer(DSContainer::Style::card, padding, parent), content);
}

DSContainer* dsPage(QWidget* content, QWidget* parent) {
    return wrap(new DSContainer(DSContainer::Style::page, 0, parent), content);
}

} // namespace vantle
