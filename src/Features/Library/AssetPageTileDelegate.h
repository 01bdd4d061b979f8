#pragma once

#include "Features/PictureLibrary/AssetTileDelegate.h"

namespace vantle {

// A tile of the Assets page: the library picture's tile (the picture 64 high above its name) with
// its pixel size below, in the caption style and the tertiary colour.
class AssetPageTileDelegate : public AssetTileDelegate {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 150;

    explicit AssetPageTileDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace vantle
