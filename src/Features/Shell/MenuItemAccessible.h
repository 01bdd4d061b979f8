#pragma once

#include "DesignSystem/AccessibleLeaf.h"

#include <QAccessible>
#include <QPointer>

class QAction;
class QMenu;

namespace vantle {

// An item of one of our menus as assistive technology sees it. Qt's own menu item tells a screen
// reader nothing of why an item is off; this one describes itself with its action's status tip,
// the sentence that says so. Otherwise it is what Qt's is: the title without its mnemonic, the
// keys, the state, where the item is drawn, and pressing it.
class MenuItemAccessible : public AccessibleLeaf {
public:
    // Makes `action`'s item in `menu` this kind of item. Call it before anything asks for the
    // action's accessible item: the first one made stays for the action's life.
    static void install(QMenu& menu, QAction& action);

    MenuItemAccessible(QMenu* menu, QAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text kind) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

} // namespace vantle
