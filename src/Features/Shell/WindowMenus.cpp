#include "Features/Shell/WindowMenus.h"

#include "Features/Shell/MenuItemAccessible.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vantle {

namespace {
// An "&" in a title would be taken as a mnemonic ("Sign & Notarize").
QString actionText(QString title) {
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
} // namespace

WindowMenus::WindowMenus(QMenuBar& bar, ContextSource context, Handler handler, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
    for (Menu menu : menus()) {
        QMenu* qmenu = bar.addMenu(title(menu));
        // An item that can never be chosen says why when the pointer rests on it.
        qmenu->setToolTipsVisible(true);
        for (const auto& item : items(menu)) {
            if (!item) {
                qmenu->addSeparator();
                continue;
            }
            const MenuCommand command = *item;
            QAction* action = qmenu->addAction(QString());
            action->setShortcuts(shortcuts(command));
            // The menu bar's window owns the shortcut; Settings must not become the Mac's
            // application-menu item, which Qt would do from its text on some platforms.
            action->setMenuRole(QAction::NoRole);
            connect(action, &QAction::triggered, this, [handler, command] { handler(command); });
            MenuItemAccessible::install(*qmenu, *action);
            m_actions.emplace(command, action);
        }
        // Titles follow the newest values also when nobody told the menus of a change.
        connect(qmenu, &QMenu::aboutToShow, this, &WindowMenus::refresh);
    }
    refresh();
}

void WindowMenus::refresh() {
    const MenuContext context = m_context();
    for (const auto& [command, action] : m_actions) {
        const MenuItemState state = menuItemState(command, context);
        action->setText(actionText(state.title));
        action->setEnabled(state.enabled);
        // Why an item is off, where a person and a screen reader look: its tooltip, and its
        // status tip, which its accessible item reads as its description.
        action->setToolTip(state.whyDisabled);
        action->setStatusTip(state.whyDisabled);
    }
}

} // namespace vantle
