#include "Components/ItemListAccessible.h"

#include "Components/ItemRowAccessible.h"
#include "Components/ListRows.h"

#include <QAbstractItemView>

namespace vantle {

void ItemListAccessible::install(QAbstractItemView& view, ItemListShape shape) {
    // The cache keeps one interface per object: Qt's, if something asked already, goes first.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&view))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    QAccessible::registerAccessibleInterface(
        new ItemListAccessible(&view, std::make_shared<const ItemListShape>(std::move(shape))));
}

ItemListAccessible::ItemListAccessible(QAbstractItemView* view, std::shared_ptr<const ItemListShape> shape)
    : QAccessibleWidget(view, shape->listRole), m_view(view), m_shape(std::move(shape)) {}

ItemListAccessible::~ItemListAccessible() {
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

int ItemListAccessible::childCount() const {
    return m_view ? int(ListRows::shown(*m_view).size()) : 0;
}

QAccessibleInterface* ItemListAccessible::child(int index) const {
    if (!m_view)
        return nullptr;
    const QModelIndexList rows = ListRows::shown(*m_view);
    return index >= 0 && index < rows.size() ? rowInterface(rows[index]) : nullptr;
}

QAccessibleInterface* ItemListAccessible::rowInterface(const QModelIndex& row) const {
    for (qsizetype i = 0; i < m_rows.size();) {
        auto* existing = static_cast<ItemRowAccessible*>(QAccessible::accessibleInterface(m_rows[i]));
        if (existing && existing->isValid()) {
            if (existing->row() == row)
                return existing;
            ++i;
            continue;
        }
        // Its row is gone (a reset): nobody can reach it again.
        QAccessible::deleteAccessibleInterface(m_rows.takeAt(i));
    }
    auto* made = new ItemRowAccessible(m_view, row, m_shape);
    m_rows << QAccessible::registerAccessibleInterface(made);
    return made;
}

int ItemListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* row = dynamic_cast<const ItemRowAccessible*>(child);
    if (!row || !m_view || !m_rows.contains(QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child))))
        return -1;
    return int(ListRows::shown(*m_view).indexOf(row->row()));
}

QAccessibleInterface* ItemListAccessible::childAt(int x, int y) const {
    if (!m_view)
        return nullptr;
    const QModelIndex hit = m_view->indexAt(m_view->viewport()->mapFromGlobal(QPoint(x, y)));
    return hit.isValid() ? rowInterface(hit.siblingAtColumn(0)) : nullptr;
}

QAccessibleInterface* ItemListAccessible::focusChild() const {
    if (!m_view || !m_view->hasFocus() || !m_view->currentIndex().isValid())
        return nullptr;
    return rowInterface(m_view->currentIndex().siblingAtColumn(0));
}

} // namespace vantle
