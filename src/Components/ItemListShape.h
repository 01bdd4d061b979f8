#pragma once

#include "Components/RowButton.h"

#include <QAccessible>
#include <QList>
#include <QModelIndex>
#include <functional>

namespace vantle {

// What a list publishes besides its rows: its role and its rows', and the buttons each row draws,
// given the row and where the row lies in the viewport.
struct ItemListShape {
    QAccessible::Role listRole = QAccessible::List;
    QAccessible::Role rowRole = QAccessible::ListItem;
    std::function<QList<RowButton>(const QModelIndex& row, const QRect& area)> buttons;
};

} // namespace vantle
