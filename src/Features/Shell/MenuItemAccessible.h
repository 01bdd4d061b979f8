#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPointer>

class QAction;
class QMenu;

namespace vantle {

// An item of one of our menus as assistive technology sees it. Qt's own menu item tells a screen
// reader nothing of why an item is off; this one describes itself with its action's status tip,
// the sentence that says so. Otherwise it is what Qt's is: the title without its mnemonic, the
// keys, the state, where the item is drawn, and pressing it.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Makes `action`'s item in `menu` this kind of item. Call it before anything asks for the
    // action's accessible item: the first one made stays for the action's life.
    static void install(QMenu& menu, QAction& action);

    MenuItemAccessible(QMenu* menu, QAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

} // namespace vantle
