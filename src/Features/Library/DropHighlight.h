#pragma once

#include <QWidget>

namespace vantle {

// The mark of a page while a drag it accepts is over it: a rounded rectangle of radius 10 stroked
// inside with 2 points of the accent colour, 6 points in from the page's edges. Covers its parent
// above every other child and lets every mouse event through.
class DropHighlight : public QWidget {
    Q_OBJECT

public:
    explicit DropHighlight(QWidget* page);

    // Shows or hides the mark over the whole page.
    void setTargeted(bool targeted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantle
