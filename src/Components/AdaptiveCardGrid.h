#pragma once

#include <QList>
#include <QWidget>

namespace vantle {

// Lays its cards out in as many equal columns as fit at a minimum width, left to right and top
// to bottom, each row as high as its highest card. Its height follows its width.
class AdaptiveCardGrid : public QWidget {
    Q_OBJECT

public:
    AdaptiveCardGrid(int minimumColumnWidth, int spacing, QWidget* parent = nullptr);

    // Takes the cards, in order; the ones before are hidden and deleted once control returns to
    // the event loop, so a card may replace the list from its own handler.
    void setCards(const QList<QWidget*>& cards);
    const QList<QWidget*>& cards() const { return m_cards; }

    int columnsFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the cards for `width` when `place`; returns the height they take.
    int layOut(int width, bool place) const;

    int m_minimumColumnWidth;
    int m_spacing;
    QList<QWidget*> m_cards;
};

} // namespace vantle
