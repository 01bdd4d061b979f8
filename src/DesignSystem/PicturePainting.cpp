#include "DesignSystem/PicturePainting.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QPainter>

namespace vantle::DS {

void paintRoundedPicture(QPainter& painter, const QRectF& area, qreal radius,
                         const std::function<void(QPainter&)>& content, bool outlined) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (content) {
        painter.setClipPath(roundedPath(area, radius));
        content(painter);
        painter.setClipping(false);
    } else {
        fillRounded(painter, area, radius, Palette::raised());
    }
    if (outlined)
        strokeInside(painter, area, radius, Palette::hairline(), 1);
    painter.restore();
}

} // namespace vantle::DS
