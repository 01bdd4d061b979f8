#include "Features/Library/DropHighlight.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QEvent>
#include <QPainter>

namespace vantle {

DropHighlight::DropHighlight(QWidget* page) : QWidget(page) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    page->installEventFilter(this);
    hide();
}

void DropHighlight::setTargeted(bool targeted) {
    if (targeted) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    setVisible(targeted);
}

bool DropHighlight::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void DropHighlight::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DS::strokeInside(painter, QRectF(rect()).adjusted(6, 6, -6, -6), 10, DS::Palette::accent(), 2);
}

} // namespace vantle
