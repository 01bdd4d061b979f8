#include "Components/ListRows.h"

#include <QListView>
#include <QTreeView>

namespace vantle::ListRows {

QModelIndexList shown(const QAbstractItemView& view) {
    QModelIndexList rows;
    const QAbstractItemModel* model = view.model();
    if (!model)
        return rows;
    if (const auto* tree = qobject_cast<const QTreeView*>(&view)) {
        for (QModelIndex row = model->index(0, 0, tree->rootIndex()); row.isValid();
             row = tree->indexBelow(row))
            rows << row;
        return rows;
    }
    const auto* list = qobject_cast<const QListView*>(&view);
    for (int r = 0; r < model->rowCount(view.rootIndex()); ++r) {
        if (!list || !list->isRowHidden(r))
            rows << model->index(r, 0, view.rootIndex());
    }
    return rows;
}

QModelIndex nextSelectable(const QAbstractItemView& view, const QModelIndex& from, int step) {
    const QModelIndexList rows = shown(view);
    const qsizetype start = from.isValid() ? rows.indexOf(from.siblingAtColumn(0)) : -1;
    qsizetype at = start >= 0 ? start + step : (step > 0 ? 0 : rows.size() - 1);
    for (; at >= 0 && at < rows.size(); at += step) {
        if (rows[at].flags() & Qt::ItemIsSelectable)
            return rows[at];
    }
    return {};
}

} // namespace vantle::ListRows
