#pragma once

#include <QModelIndexList>

class QAbstractItemView;

namespace vantle::ListRows {

// The rows a list or a tree shows, top to bottom, in the first column: a tree's children follow
// their expanded parent, hidden rows are left out. A grouped list's headings are rows like others.
QModelIndexList shown(const QAbstractItemView& view);

// The nearest shown row after (`step` 1) or before (-1) `from` that can be selected, passing the
// headings and hints between; invalid when there is none that way. From an invalid `from`, the
// first (1) or last (-1) selectable row.
QModelIndex nextSelectable(const QAbstractItemView& view, const QModelIndex& from, int step);

} // namespace vantle::ListRows
