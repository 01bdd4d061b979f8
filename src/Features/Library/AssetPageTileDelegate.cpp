#include "Features/Library/AssetPageTileDelegate.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/Typo.h"
#include "Features/Library/PixelSizeText.h"
#include "Features/PictureLibrary/AssetListModel.h"

#include <QPainter>

namespace vantle {

namespace {
constexpr int kSpacing = 4;
} // namespace

AssetPageTileDelegate::AssetPageTileDelegate(QObject* parent) : AssetTileDelegate(parent) {
    setTileWidth(kMinimumWidth);
}

QSize AssetPageTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize tile = AssetTileDelegate::sizeHint(option, index);
    return {tile.width(), tile.height() + kSpacing + QFontMetrics(DS::Typo::caption()).height()};
}

void AssetPageTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    AssetTileDelegate::paint(painter, option, index);
    const auto* model = qobject_cast<const AssetListModel*>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    const QFont caption = DS::Typo::caption();
    const int lineHeight = QFontMetrics(caption).height();
    const QRect line(option.rect.left(),
                     option.rect.top() + AssetTileDelegate::sizeHint(option, index).height() + kSpacing,
                     option.rect.width(), lineHeight);
    painter->save();
    painter->setFont(caption);
    painter->setPen(DS::Palette::tertiaryText());
    painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, pixelSizeText(model->assetAt(index.row())));
    painter->restore();
}

} // namespace vantle
