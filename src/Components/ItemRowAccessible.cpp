#include "Components/ItemRowAccessible.h"

#include "Components/RowButtonAccessible.h"

#include <QAbstractItemView>
#include <QWindow>

namespace vantle {

ItemRowAccessible::ItemRowAccessible(QAbstractItemView* view, const QModelIndex& row,
                                     std::shared_ptr<const ItemListShape> shape)
    : m_view(view), m_row(row), m_shape(std::move(shape)) {}

ItemRowAccessible::~ItemRowAccessible() {
    for (const QAccessible::Id id : std::as_const(m_buttons))
        QAccessible::deleteAccessibleInterface(id);
}

bool ItemRowAccessible::isValid() const {
    return m_view && m_row.isValid();
}

QWindow* ItemRowAccessible::window() const {
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* ItemRowAccessible::parent() const {
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QList<RowButton> ItemRowAccessible::buttons() const {
    if (!isValid() || !m_shape->buttons)
        return {};
    return m_shape->buttons(m_row, m_view->visualRect(m_row));
}

QRect ItemRowAccessible::onScreen(const QRect& inViewport) const {
    if (!m_view)
        return {};
    return inViewport.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
}

QList<QAccessibleInterface*> ItemRowAccessible::children() const {
    QList<QAccessibleInterface*> found;
    const qsizetype buttonCount = buttons().size();
    while (m_buttons.size() < buttonCount)
        m_buttons << QAccessible::registerAccessibleInterface(
            new RowButtonAccessible(this, int(m_buttons.size())));
    for (qsizetype i = 0; i < buttonCount; ++i)
        found << QAccessible::accessibleInterface(m_buttons[i]);
    // The controls of a widget the view places over the row (a heading's own buttons).
    if (QWidget* over = isValid() ? m_view->indexWidget(m_row) : nullptr) {
        for (QWidget* control : over->findChildren<QWidget*>()) {
            if ((control->focusPolicy() & Qt::TabFocus) && !control->isHidden())
                found << QAccessible::queryAccessibleInterface(control);
        }
    }
    return found;
}

QAccessibleInterface* ItemRowAccessible::child(int index) const {
    const QList<QAccessibleInterface*> all = children();
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

int ItemRowAccessible::childCount() const {
    return int(children().size());
}

int ItemRowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return int(children().indexOf(const_cast<QAccessibleInterface*>(child)));
}

QAccessibleInterface* ItemRowAccessible::childAt(int x, int y) const {
    for (QAccessibleInterface* child : children()) {
        if (child->rect().contains(x, y))
            return child;
    }
    return nullptr;
}

QString ItemRowAccessible::text(QAccessible::Text kind) const {
    if (!isValid())
        return {};
    switch (kind) {
    case QAccessible::Name: {
        const QVariant spoken = m_row.data(Qt::AccessibleTextRole);
        return spoken.isValid() ? spoken.toString() : m_row.data(Qt::DisplayRole).toString();
    }
    case QAccessible::Description:
        return m_row.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

QRect ItemRowAccessible::rect() const {
    return isValid() ? onScreen(m_view->visualRect(m_row)) : QRect();
}

bool ItemRowAccessible::selectable() const {
    return isValid() && (m_row.flags() & Qt::ItemIsSelectable) &&
           m_view->selectionMode() != QAbstractItemView::NoSelection;
}

QAccessible::State ItemRowAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QRect shown = m_view->visualRect(m_row);
    state.invisible = !m_view->isVisible() || !m_view->viewport()->rect().intersects(shown);
    state.disabled = !(m_row.flags() & Qt::ItemIsEnabled);
    state.selectable = selectable();
    state.focusable = state.selectable;
    state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(m_row);
    state.focused = m_view->hasFocus() && m_view->currentIndex().siblingAtColumn(0) == QModelIndex(m_row);
    return state;
}

void* ItemRowAccessible::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList ItemRowAccessible::actionNames() const {
    return selectable() ? QStringList{pressAction()} : QStringList{};
}

void ItemRowAccessible::doAction(const QString& name) {
    if (name != pressAction() || !selectable())
        return;
    // As a click: the row becomes current and selected, and the view says so to its owner.
    m_view->setCurrentIndex(m_row);
    m_view->scrollTo(m_row);
}

} // namespace vantle
