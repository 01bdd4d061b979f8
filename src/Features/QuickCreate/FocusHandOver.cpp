/*
 * Tells whether the keyboard focus lies inside a widget, and moves it to the first usable control
 * there.
 */
#include "Features/QuickCreate/FocusHandOver.h"

#include <QApplication>
#include <QWidget>

namespace vantle {

bool FocusHandOver::holdsFocus(const QWidget& area) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == &area || area.isAncestorOf(focus));
}

void FocusHandOver::focusFirstIn(QWidget& area, QWidget& fallback) {
    // The focus chain is a ring, so the walk ends at the first widget outside the area or back at
    // the area itself.
    for (QWidget* widget = area.nextInFocusChain(); widget != &area && area.isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible()) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    fallback.setFocus(Qt::OtherFocusReason);
}

} // namespace vantle
