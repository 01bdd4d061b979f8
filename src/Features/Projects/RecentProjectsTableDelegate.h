#pragma once

#include <QStyledItemDelegate>

namespace vantle {

// Draws the Recent Projects table's cells: the "Name" cell with its 48 × 30 preview before the
// name, and the "Location" path with its start cut off when it is too long, so the folder nearest
// the package stays in view. The "Output" cell's text gives way to the badge the table places
// there.
class RecentProjectsTableDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr QSize kThumbnailSize{48, 30};

    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace vantle
