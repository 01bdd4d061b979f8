#pragma once

#include "Components/ItemListShape.h"

#include <QAccessibleWidget>
#include <QList>
#include <QPointer>
#include <memory>

class QAbstractItemView;

namespace vantle {

// A list or tree view as assistive technology sees it, in place of Qt's table of cells: one child
// per shown row, top to bottom (a tree's children after their heading), each named by its text.
// Activating a row (its one action, the default a screen reader calls) does what a click does: it
// makes the row current and selected. Headings and hints, which cannot be selected, have none. A
// row's children are the buttons it draws and the controls of a widget placed over it.
class ItemListAccessible : public QAccessibleWidget {
public:
    // Makes this `view`'s accessible interface, replacing any made before.
    static void install(QAbstractItemView& view, ItemListShape shape);

    ItemListAccessible(QAbstractItemView* view, std::shared_ptr<const ItemListShape> shape);
    ~ItemListAccessible() override;

    QAccessible::Role role() const override { return m_shape->listRole; }
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    // The row's interface, made once and kept registered while it shows the same row.
    QAccessibleInterface* rowInterface(const QModelIndex& row) const;

    QPointer<QAbstractItemView> m_view;
    std::shared_ptr<const ItemListShape> m_shape;
    mutable QList<QAccessible::Id> m_rows;
};

} // namespace vantle
