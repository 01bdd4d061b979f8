/*
 * Shows a small rounded preview of the background picture. A request goes to m_picture, whose
 * imageChanged signal then shows or hides the widget and has it laid out and painted anew.
 */
#include "Features/CreativeAtelier/PropertiesInspector/BackgroundPicturePreview.h"

#include "DesignSystem/RoundedShape.h"

#include <QPainter>
#include <cmath>

namespace vantle {

namespace {

constexpr int kMostHeight = 90;
constexpr int kInset = 4;
constexpr qreal kRadius = 6;

} // namespace

BackgroundPicturePreview::BackgroundPicturePreview(QThreadPool& workers, QWidget* parent)
    : QWidget(parent), m_picture(workers) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    hide();
    connect(&m_picture, &BackgroundPreviewPicture::imageChanged, this, [this] {
        setVisible(hasPicture());
        // The height follows the image's proportions, so the layout has to ask for it again.
        updateGeometry();
        update();
    });
}

void BackgroundPicturePreview::showPicture(const QString& assetID, const std::optional<QByteArray>& bytes) {
    m_picture.request(assetID, bytes);
}

QSize BackgroundPicturePreview::sizeHint() const {
    return {200, heightForWidth(200)};
}

int BackgroundPicturePreview::heightForWidth(int width) const {
    const QImage& image = m_picture.image();
    if (image.isNull())
        return 0;
    // At width 200 the inner width is 192. A 400 by 100 image then needs 48, giving 56 with the
    // insets; a square one is capped at 90, giving 98.
    const int inner = std::max(1, width - 2 * kInset);
    const int fitted = int(std::ceil(double(inner) * image.height() / std::max(1, image.width())));
    return std::min(kMostHeight, fitted) + 2 * kInset;
}

QRectF BackgroundPicturePreview::pictureRect() const {
    const QRectF area = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    // Where the height was capped, the picture is narrower than the area and is centred in it: a
    // square one becomes 90 by 90.
    const QSizeF size = QSizeF(m_picture.image().size()).scaled(area.size(), Qt::KeepAspectRatio);
    return {area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
            size.height()};
}

void BackgroundPicturePreview::paintEvent(QPaintEvent*) {
    const QImage& image = m_picture.image();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF target = pictureRect();
    painter.setClipPath(DS::roundedPath(target, kRadius));
    painter.drawImage(target, image);
}

} // namespace vantle
