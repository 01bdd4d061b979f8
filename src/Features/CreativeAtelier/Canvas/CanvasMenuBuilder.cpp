/*
 * Turns a list of menu entries into live Qt menu items, in list order, calling itself for the
 * children of a submenu. It keeps no state: the items belong to the menu they are added to and go
 * when it does.
 */
#include "Features/CreativeAtelier/Canvas/CanvasMenuBuilder.h"

#include <QAction>
#include <QMenu>

namespace vantle::CanvasMenuBuilder {

namespace {
QString plainTitle(const QString& title) {
    QString escaped = title;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
} // namespace

void populate(QMenu& menu, const QList<CanvasMenuEntry>& entries) {
    for (const CanvasMenuEntry& entry : entries) {
        switch (entry.kind) {
        case CanvasMenuEntry::Kind::divider:
            menu.addSeparator();
            break;
        case CanvasMenuEntry::Kind::submenu: {
            QMenu* sub = menu.addMenu(plainTitle(entry.title));
            sub->setEnabled(entry.enabled);
            populate(*sub, entry.children);
            break;
        }
        case CanvasMenuEntry::Kind::action:
        case CanvasMenuEntry::Kind::toggle: {
            QAction* action = menu.addAction(plainTitle(entry.title));
            action->setEnabled(entry.enabled);
            // An entry without a value here stays a plain item, whatever its kind. Setting the
            // tick emits toggled, not triggered, so filling a menu runs no trigger.
            if (entry.checked) {
                action->setCheckable(true);
                action->setChecked(*entry.checked);
            }
            // An empty function would throw when called, so it is not connected. The lambda holds
            // its own copy because the menu outlives the entry list.
            if (entry.trigger)
                QObject::connect(action, &QAction::triggered, action,
                                 [trigger = entry.trigger] { trigger(); });
            break;
        }
        }
    }
}

} // namespace vantle::CanvasMenuBuilder
