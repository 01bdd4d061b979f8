#pragma once

#include "DesignSystem/AccessibleLeaf.h"

#include <QAccessible>

namespace vantle {

class ItemRowAccessible;

// The button at `position` among those a row draws, as assistive technology sees it: a push
// button with the row's current name for it, pressed as a click presses it. It asks the row each
// time, so a name that changes with the state ("Hide …", "Show …") is read as it is now.
class RowButtonAccessible : public AccessibleLeaf {
public:
    RowButtonAccessible(const ItemRowAccessible* row, int position);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text kind) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override { return {}; }

    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    // The row owns its buttons and ends them before itself.
    const ItemRowAccessible* m_row;
    int m_position;
};

} // namespace vantle
