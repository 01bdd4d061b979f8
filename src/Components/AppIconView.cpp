/*
 * Decodes the icon bytes when they are set, not when painting, and stretches the result or the
 * generic icon over the widget.
 */
#include "Components/AppIconView.h"

#include "DesignSystem/Symbols.h"

#include <QPainter>

namespace vantle {

AppIconView::AppIconView(const std::optional<QByteArray>& icon, int size, QWidget* parent)
    : QWidget(parent), m_size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setIcon(icon);
}

void AppIconView::setIcon(const std::optional<QByteArray>& icon) {
    // Bytes that cannot be decoded also give a null image, so paintEvent draws the generic icon
    // for them too.
    m_image = icon ? QImage::fromData(*icon) : QImage();
    update();
}

void AppIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    if (!m_image.isNull())
        painter.drawImage(box, m_image);
    else
        painter.drawPixmap(box, Symbols::genericAppIcon(m_size, devicePixelRatioF()), QRectF());
}

} // namespace vantle
