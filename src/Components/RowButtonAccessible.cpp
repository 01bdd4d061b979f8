#include "Components/RowButtonAccessible.h"

#include "Components/ItemRowAccessible.h"

namespace vantle {

RowButtonAccessible::RowButtonAccessible(const ItemRowAccessible* row, int position)
    : m_row(row), m_position(position) {}

bool RowButtonAccessible::isValid() const {
    return m_row->isValid() && m_position < m_row->buttons().size();
}

QWindow* RowButtonAccessible::window() const {
    return m_row->window();
}

QAccessibleInterface* RowButtonAccessible::parent() const {
    return const_cast<ItemRowAccessible*>(m_row);
}

QString RowButtonAccessible::text(QAccessible::Text kind) const {
    if (kind != QAccessible::Name)
        return {};
    const QList<RowButton> buttons = m_row->buttons();
    return m_position < buttons.size() ? buttons[m_position].name : QString();
}

QRect RowButtonAccessible::rect() const {
    const QList<RowButton> buttons = m_row->buttons();
    return m_position < buttons.size() ? m_row->onScreen(buttons[m_position].area) : QRect();
}

QStringList RowButtonAccessible::actionNames() const {
    return isValid() ? QStringList{pressAction()} : QStringList{};
}

void RowButtonAccessible::doAction(const QString& name) {
    const QList<RowButton> buttons = m_row->buttons();
    if (name == pressAction() && m_position < buttons.size() && buttons[m_position].press)
        buttons[m_position].press();
}

} // namespace vantle
