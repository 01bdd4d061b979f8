/*
 * Presents a menu's action to assistive technology by reading the live QMenu and QAction at each
 * query instead of keeping copies. install() registers one such item per action with Qt's
 * accessibility cache, which then answers for that action. Both pointers are guarded, because the
 * menu or the action may go away while a client still holds the item.
 */
#include "Features/Shell/MenuItemAccessible.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QWindow>

namespace vantle {

namespace {

// The title as it is read out: "&&" is a "&" of the title, a single "&" marks the mnemonic.
QString withoutMnemonic(const QString& title) {
    QString text;
    text.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title.at(i) != QLatin1Char('&')) {
            text.append(title.at(i));
        } else if (i + 1 < title.size() && title.at(i + 1) == QLatin1Char('&')) {
            // Skipping the second "&" keeps it from being read as a mnemonic mark: "Save &&
            // &Close" becomes "Save & Close".
            text.append(QLatin1Char('&'));
            ++i;
        }
    }
    return text;
}

} // namespace

// A second call for the same action finds the existing item and changes nothing.
void MenuItemAccessible::install(QMenu& menu, QAction& action) {
    // The cache owns the item from here on and deletes it with the action.
    if (!QAccessible::queryAccessibleInterface(&action))
        QAccessible::registerAccessibleInterface(new MenuItemAccessible(&menu, &action));
}

MenuItemAccessible::MenuItemAccessible(QMenu* menu, QAction* action) : m_menu(menu), m_action(action) {}

bool MenuItemAccessible::isValid() const {
    return m_menu && m_action;
}

QObject* MenuItemAccessible::object() const {
    return m_action;
}

QWindow* MenuItemAccessible::window() const {
    // Null as well until the menu's top-level widget has a native window.
    return m_menu ? m_menu->window()->windowHandle() : nullptr;
}

QAccessibleInterface* MenuItemAccessible::parent() const {
    return m_menu ? QAccessible::queryAccessibleInterface(m_menu.data()) : nullptr;
}

QString MenuItemAccessible::text(QAccessible::Text kind) const {
    if (!m_action)
        return {};
    switch (kind) {
    case QAccessible::Name:
        return withoutMnemonic(m_action->text());
    case QAccessible::Description:
        return m_action->statusTip();
    case QAccessible::Accelerator:
        // Only the action's primary shortcut is given, even when it has several.
        return m_action->shortcut().toString();
    default:
        return {};
    }
}

QRect MenuItemAccessible::rect() const {
    if (!isValid())
        return {};
    // actionGeometry() is relative to the menu, while clients expect screen coordinates: an item
    // at (0, 20) in a menu at (100, 50) is reported at (100, 70).
    return m_menu->actionGeometry(m_action).translated(m_menu->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role MenuItemAccessible::role() const {
    return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State MenuItemAccessible::state() const {
    QAccessible::State state;
    if (!isValid())
        return state;
    state.invisible = !m_menu->isVisible() || !m_action->isVisible();
    state.focused = m_menu->activeAction() == m_action;
    state.hotTracked = m_menu->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, m_menu);
    // A separator counts as disabled even if its action is enabled, as it cannot be chosen.
    state.disabled = m_action->isSeparator() || !m_action->isEnabled();
    state.checkable = m_action->isCheckable();
    state.checked = m_action->isChecked();
    return state;
}

// A disabled item still offers the press; doAction() is what ignores it.
QStringList MenuItemAccessible::actionNames() const {
    if (!m_action || m_action->isSeparator())
        return {};
    return {pressAction()};
}

void MenuItemAccessible::doAction(const QString& name) {
    if (name == pressAction() && m_action && m_action->isEnabled())
        m_action->trigger();
}

} // namespace vantle
