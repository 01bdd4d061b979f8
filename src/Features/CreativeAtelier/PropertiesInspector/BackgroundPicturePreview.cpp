#include "Features/CreativeAtelier/PropertiesInspector/BackgroundPicturePreview.h"

#include "DesignSystem/RoundedShape.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace vantle {

namespace {

constexpr int kMostHeight = 90;
constexpr int kInset = 4;
constexpr qreal kRadius = 6;
// Decoded no larger than the preview needs at 2× on the widest column.
constexpr int kDecodedEdge = 2 * 360;

QImage decodedPreview(const QByteArray& bytes) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kDecodedEdge || size.height() > kDecodedEdge))
        reader.setScaledSize(size.scaled(kDecodedEdge, kDecodedEdge, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

BackgroundPicturePreview::BackgroundPicturePreview(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void BackgroundPicturePreview::showPicture(const QString& assetID, const std::optional<QByteArray>& bytes) {
    if (assetID == m_assetID && bytes.has_value() == !m_image.isNull())
        return;
    m_assetID = assetID;
    m_image = bytes ? decodedPreview(*bytes) : QImage();
    setVisible(!m_image.isNull());
    updateGeometry();
    update();
}

QSize BackgroundPicturePreview::sizeHint() const {
    return {200, heightForWidth(200)};
}

int BackgroundPicturePreview::heightForWidth(int width) const {
    if (m_image.isNull())
        return 0;
    const int inner = std::max(1, width - 2 * kInset);
    const int fitted = int(std::ceil(double(inner) * m_image.height() / std::max(1, m_image.width())));
    return std::min(kMostHeight, fitted) + 2 * kInset;
}

QRectF BackgroundPicturePreview::pictureRect() const {
    const QRectF area = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    const QSizeF size = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    return {area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
            size.height()};
}

void BackgroundPicturePreview::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF target = pictureRect();
    painter.setClipPath(DS::roundedPath(target, kRadius));
    painter.drawImage(target, m_image);
}

} // namespace vantle
