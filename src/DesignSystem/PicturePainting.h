#pragma once

#include <QRectF>
#include <functional>

class QImage;
class QPainter;

namespace vantle::DS {

// The picture of a tile or card as each one draws it: what `content` paints, clipped to the
// rounded rectangle `area`, or the raised colour where there is no content (a picture not there
// yet, or one that cannot be shown); `outlined` adds a hairline inside the edge. Antialiased and
// smoothly scaled; the painter's own state is left as it was.
void paintRoundedPicture(QPainter& painter, const QRectF& area, qreal radius,
                         const std::function<void(QPainter&)>& content, bool outlined);

// Draws `image` scaled to cover `area`, centred: what overhangs is the caller's clip's to cut.
void drawImageCovering(QPainter& painter, const QRectF& area, const QImage& image);

} // namespace vantle::DS
