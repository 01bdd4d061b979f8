#pragma once

#include <QAccessible>
#include <QWidget>

namespace vantle {

// A widget that assistive technology reads as one element: the symbols and texts inside it are not
// reached one by one, and its accessible name (set by its owner) says in words all they show.
class CombinedElement : public QWidget {
    Q_OBJECT

public:
    explicit CombinedElement(QAccessible::Role role = QAccessible::StaticText, QWidget* parent = nullptr);

    QAccessible::Role accessibleRole() const { return m_role; }

private:
    QAccessible::Role m_role;
};

} // namespace vantle
