#include "Components/GroupedListKeys.h"

#include "Components/ListRows.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace vantle {

GroupedListKeys::GroupedListKeys(QAbstractItemView& view) : QObject(&view), m_view(view) {}

void GroupedListKeys::install(QAbstractItemView& view) {
    view.installEventFilter(new GroupedListKeys(view));
}

bool GroupedListKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_view || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // With Shift or Ctrl the keys keep Qt's meaning; a keypad arrow is an arrow.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    QModelIndex target;
    switch (key->key()) {
    case Qt::Key_Down:
        target = ListRows::nextSelectable(m_view, m_view.currentIndex(), 1);
        break;
    case Qt::Key_Up:
        target = ListRows::nextSelectable(m_view, m_view.currentIndex(), -1);
        break;
    case Qt::Key_Home:
        target = ListRows::nextSelectable(m_view, {}, 1);
        break;
    case Qt::Key_End:
        target = ListRows::nextSelectable(m_view, {}, -1);
        break;
    default:
        return false;
    }
    if (target.isValid()) {
        // As Qt's own keys do: the row becomes current and, in a single-selection list, selected.
        m_view.setCurrentIndex(target);
        m_view.scrollTo(target);
    }
    return true;
}

} // namespace vantle
