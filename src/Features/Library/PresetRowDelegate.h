#pragma once

#include <QStyledItemDelegate>

namespace vantle {

// Draws what lies under a preset's row widget: the selection as a tint of the accent colour and
// a hairline between rows. A row is as tall as its widget wants.
class PresetRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace vantle
