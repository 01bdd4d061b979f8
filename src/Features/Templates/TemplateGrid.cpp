#include "Features/Templates/TemplateGrid.h"

#include "Features/Templates/TemplateGallery.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace vantle {

TemplateGrid::TemplateGrid(QWidget* parent) : QWidget(parent), m_layout(new QGridLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setHorizontalSpacing(TemplateGallery::kSpacing);
    m_layout->setVerticalSpacing(TemplateGallery::kSpacing);
    // The grid asks for one column's width, so a narrow page scrolls no sideways.
    setMinimumWidth(TemplateGallery::kMinimumColumnWidth);
}

void TemplateGrid::setCards(const QList<QWidget*>& cards) {
    for (QWidget* card : std::as_const(m_cards))
        delete card;
    m_cards = cards;
    for (QWidget* card : std::as_const(m_cards)) {
        card->setParent(this);
        // Every column equally wide, whatever a card's own preferred width, and each card as tall
        // as its picture at that width needs.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        card->setSizePolicy(policy);
    }
    arrange(TemplateGallery::columnCount(width()));
}

void TemplateGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int columns = TemplateGallery::columnCount(event->size().width());
    if (columns != m_columns)
        arrange(columns);
}

void TemplateGrid::arrange(int columns) {
    for (QWidget* card : std::as_const(m_cards))
        m_layout->removeWidget(card);
    for (int column = 0; column < m_layout->columnCount(); ++column)
        m_layout->setColumnStretch(column, 0);
    m_columns = columns;
    for (int index = 0; index < m_cards.size(); ++index) {
        m_layout->addWidget(m_cards[index], index / columns, index % columns);
        m_cards[index]->show();
    }
    // Also in a row that is not full.
    for (int column = 0; column < columns; ++column)
        m_layout->setColumnStretch(column, 1);
}

} // namespace vantle
