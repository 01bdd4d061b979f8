#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>

namespace vantle {

// An accessible object with actions and no children of its own, such as a button a view draws or a
// menu item: what every such object answers alike, so a subclass gives only what makes it itself.
class AccessibleLeaf : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

} // namespace vantle
