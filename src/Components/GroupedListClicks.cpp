#include "Components/GroupedListClicks.h"

#include <QAbstractItemView>
#include <QMouseEvent>

namespace vantle {

GroupedListClicks::GroupedListClicks(QAbstractItemView& view) : QObject(&view), m_view(view) {}

void GroupedListClicks::install(QAbstractItemView& view) {
    // Presses on a widget placed over a row that it leaves unhandled reach the viewport too.
    view.viewport()->installEventFilter(new GroupedListClicks(view));
}

bool GroupedListClicks::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_view.viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const QModelIndex row = m_view.indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        m_swallowing = row.isValid() && !(row.flags() & Qt::ItemIsSelectable);
        return m_swallowing;
    }
    case QEvent::MouseMove:
        // Hovering without a button goes on as usual: the rows' hover marks follow the pointer.
        return m_swallowing && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
    case QEvent::MouseButtonRelease: {
        const bool swallowed = m_swallowing;
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            m_swallowing = false;
        return swallowed;
    }
    default:
        return false;
    }
}

} // namespace vantle
