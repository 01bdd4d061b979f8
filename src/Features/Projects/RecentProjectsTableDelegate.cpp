/*
 * Adjusts the standard item options for three columns of the recent projects table: the name gets
 * a preview thumbnail, the output loses its text and the location is shortened from the front.
 * sizeHint then makes up for what the base measurement cannot know, the badge's width and the
 * thumbnail's height.
 */
#include "Features/Projects/RecentProjectsTableDelegate.h"

#include "Components/ExportStatusBadge.h"
#include "Components/ProjectPreviewPicture.h"
#include "DesignSystem/Typo.h"
#include "Features/Projects/RecentProjectsTableModel.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace vantle {

namespace {

using Model = RecentProjectsTableModel;

QPixmap thumbnailPixmap(const QImage& thumbnail, qreal devicePixelRatio) {
    const QSize size = RecentProjectsTableDelegate::kThumbnailSize;
    // Sized in device pixels, painted in logical ones: at a ratio of 2 the pixmap has twice the
    // pixels each way, while the painter still works in kThumbnailSize.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    ProjectPreviewPicture::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), thumbnail, 4, false);
    return pixmap;
}

} // namespace

void RecentProjectsTableDelegate::initStyleOption(QStyleOptionViewItem* option,
                                                  const QModelIndex& index) const {
    // Comes first because it fills text and icon from the model, which the cases below then
    // override.
    QStyledItemDelegate::initStyleOption(option, index);
    switch (index.column()) {
    case Model::name:
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = kThumbnailSize;
        {
            const QPixmap picture =
                thumbnailPixmap(index.data(Model::kThumbnailRole).value<QImage>(),
                                option->widget ? option->widget->devicePixelRatioF() : 1.0);
            // The same picture when selected: the style would tint a generated one.
            QIcon icon(picture);
            icon.addPixmap(picture, QIcon::Selected);
            option->icon = icon;
            break;
        }
    case Model::output:
        option->text.clear(); // the badge stands there
        break;
    case Model::location:
        // A long path loses its beginning, so the folder nearest the project stays readable.
        option->textElideMode = Qt::ElideLeft;
        break;
    default:
        break;
    }
}

QSize RecentProjectsTableDelegate::sizeHint(const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.column() == Model::output) {
        // The base size was measured after initStyleOption cleared the text, so the width is
        // worked out from the model's text: a caption height of 15 and a text 40 wide give 15 + 40
        // + 24 = 79.
        const QFontMetrics metrics(DS::Typo::caption());
        size.setWidth(metrics.height() + metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) +
                      24);
    }
    // A floor for every column, not a fixed height: a taller base size is kept.
    size.setHeight(std::max(size.height(), kThumbnailSize.height() + 10));
    return size;
}

} // namespace vantle
