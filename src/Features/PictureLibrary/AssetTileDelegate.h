#pragma once

#include <QStyledItemDelegate>

namespace vantle {

// An asset tile: the picture scaled to fill a 64-point-high box with corners of 5 and a hairline
// border (the raised colour while it decodes or when it cannot be shown), the name below on one
// line in the caption style.
class AssetTileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kPictureHeight = 64;
    static constexpr int kMinimumWidth = 92;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The width of a grid cell's tile, which the grid shares out among its columns.
    void setTileWidth(int width) { m_tileWidth = width; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_tileWidth = kMinimumWidth;
};

} // namespace vantle
