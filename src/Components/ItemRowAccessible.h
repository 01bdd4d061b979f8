#pragma once

#include "Components/ItemListAccessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPersistentModelIndex>
#include <QPointer>
#include <memory>

class QAbstractItemView;

namespace vantle {

// One row of an ItemListAccessible: see there. It stays valid while its row exists; a model
// reset ends it and the list makes a new one.
class ItemRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemRowAccessible(QAbstractItemView* view, const QModelIndex& row,
                      std::shared_ptr<const ItemListShape> shape);
    ~ItemRowAccessible() override;

    QModelIndex row() const { return m_row; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return m_shape->rowRole; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The buttons the row draws now, with their areas in the viewport.
    QList<RowButton> buttons() const;
    // A rectangle of the viewport on the screen.
    QRect onScreen(const QRect& inViewport) const;

private:
    bool selectable() const;
    QList<QAccessibleInterface*> children() const;

    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_row;
    std::shared_ptr<const ItemListShape> m_shape;
    mutable QList<QAccessible::Id> m_buttons;
};

} // namespace vantle
