/*
 * Paints a library picture as a grid tile and reports the size it needs. The thumbnail and the
 * name are read from the model at each paint, so nothing about an asset is kept here. sizeHint and
 * paint build on the same picture height, gap and caption font; changing one without the other
 * would clip the name or leave a gap.
 */
#include "Features/PictureLibrary/AssetTileDelegate.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/PicturePainting.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/Typo.h"
#include "Features/PictureLibrary/AssetListModel.h"

#include <QPainter>

namespace vantle {

namespace {
constexpr qreal kRadius = 5;
constexpr int kSpacing = 4;
} // namespace

QSize AssetTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(m_tileWidth, kPictureHeight + kSpacing + QFontMetrics(DS::Typo::caption()).height());
}

void AssetTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QPainter& p = *painter;
    // The view paints tile after tile with one painter, so the hint, font and pen set below are
    // undone by the restore at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF picture(option.rect.left(), option.rect.top(), option.rect.width(), kPictureHeight);
    const QImage image = index.data(AssetListModel::thumbnailRole).value<QImage>();
    std::function<void(QPainter&)> content;
    if (!image.isNull())
        content = [&](QPainter& target) { DS::drawImageCovering(target, picture, image); };
    DS::paintRoundedPicture(p, picture, kRadius, content, true);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        DS::strokeInside(p, picture, kRadius, DS::Palette::accent(), 2);
    // The grid's current tile while the grid has the keyboard focus: where the arrow keys act. On
    // a selected tile it lies inside the selection's edge, so both show.
    if (option.state & QStyle::State_HasFocus) {
        // On a selected tile the ring's box moves in by 2 on each side and its radius drops from 5
        // to 3, which keeps the corners concentric.
        const qreal inset = selected ? 2 : 0;
        DS::strokeFocusRing(p, picture.adjusted(inset, inset, -inset, -inset), kRadius - inset);
    }
    const QFont caption = DS::Typo::caption();
    // A QRectF's bottom is its top plus its height: for a tile at y 100 the name starts at 100 +
    // 64 + 4 = 168.
    const QRect name(option.rect.left(), static_cast<int>(picture.bottom()) + kSpacing, option.rect.width(),
                     QFontMetrics(caption).height());
    p.setFont(caption);
    p.setPen(DS::Palette::secondaryText());
    p.drawText(name, Qt::AlignHCenter | Qt::AlignVCenter,
               QFontMetrics(caption).elidedText(index.data().toString(), Qt::ElideRight, name.width()));
    p.restore();
}

} // namespace vantle
