/*
 * Paints pictures into a caller's painter, either clipped to a rounded shape or scaled to cover an
 * area.
 */
#include "DesignSystem/PicturePainting.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QImage>
#include <QPainter>

namespace vantle::DS {

void paintRoundedPicture(QPainter& painter, const QRectF& area, qreal radius,
                         const std::function<void(QPainter&)>& content, bool outlined) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An empty function counts as no content.
    if (content) {
        painter.setClipPath(roundedPath(area, radius));
        content(painter);
        // The clip is lifted so that it does not cut into the hairline drawn next.
        painter.setClipping(false);
    } else {
        fillRounded(painter, area, radius, Palette::raised());
    }
    if (outlined)
        strokeInside(painter, area, radius, Palette::hairline(), 1);
    painter.restore();
}

void drawImageCovering(QPainter& painter, const QRectF& area, const QImage& image) {
    // A 400 by 200 image over a 100 by 100 area becomes 200 by 100 and overhangs by 50 on the left
    // and right.
    const QSizeF size = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                             size.width(), size.height()),
                      image);
}

} // namespace vantle::DS
