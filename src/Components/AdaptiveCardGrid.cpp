#include "Components/AdaptiveCardGrid.h"

#include <QResizeEvent>
#include <algorithm>
#include <utility>

namespace vantle {

AdaptiveCardGrid::AdaptiveCardGrid(int minimumColumnWidth, int spacing, QWidget* parent)
    : QWidget(parent), m_minimumColumnWidth(minimumColumnWidth), m_spacing(spacing) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveCardGrid::setCards(const QList<QWidget*>& cards) {
    // Later, not now: the list is replaced from a card's own click handler (opening a recent
    // project refreshes it), and that card must outlive the handler.
    for (QWidget* card : std::as_const(m_cards)) {
        card->hide();
        card->deleteLater();
    }
    m_cards = cards;
    for (QWidget* card : m_cards) {
        card->setParent(this);
        card->show();
    }
    layOut(width(), true);
    updateGeometry();
}

int AdaptiveCardGrid::columnsFor(int width) const {
    return std::max(1, (width + m_spacing) / (m_minimumColumnWidth + m_spacing));
}

int AdaptiveCardGrid::layOut(int width, bool place) const {
    if (m_cards.isEmpty())
        return 0;
    const int columns = columnsFor(width);
    const int columnWidth = std::max(1, (width - m_spacing * (columns - 1)) / columns);
    int top = 0;
    for (qsizetype first = 0; first < m_cards.size(); first += columns) {
        const qsizetype end = std::min<qsizetype>(first + columns, m_cards.size());
        int rowHeight = 0;
        for (qsizetype index = first; index < end; ++index) {
            QWidget* card = m_cards[index];
            const int height =
                card->hasHeightForWidth() ? card->heightForWidth(columnWidth) : card->sizeHint().height();
            rowHeight = std::max(rowHeight, height);
        }
        if (place) {
            for (qsizetype index = first; index < end; ++index) {
                const int column = int(index - first);
                m_cards[index]->setGeometry(column * (columnWidth + m_spacing), top, columnWidth, rowHeight);
            }
        }
        top += rowHeight + m_spacing;
    }
    return top - m_spacing;
}

int AdaptiveCardGrid::heightForWidth(int width) const {
    return layOut(width, false);
}

QSize AdaptiveCardGrid::sizeHint() const {
    const int width = std::max(m_minimumColumnWidth, this->width());
    return {width, heightForWidth(width)};
}

QSize AdaptiveCardGrid::minimumSizeHint() const {
    return {m_minimumColumnWidth, 0};
}

void AdaptiveCardGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut(event->size().width(), true);
}

} // namespace vantle
