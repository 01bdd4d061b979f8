#include "Components/ProjectPreviewPicture.h"

#include "DesignSystem/PicturePainting.h"

#include <QPainter>
#include <cmath>

namespace vantle {

namespace {

qreal ratioOf(const QImage& thumbnail) {
    if (thumbnail.isNull() || thumbnail.height() <= 0)
        return ProjectPreviewPicture::kPlaceholderRatio;
    return qreal(thumbnail.width()) / thumbnail.height();
}

} // namespace

ProjectPreviewPicture::ProjectPreviewPicture(QImage thumbnail, qreal radius, bool outlined, QWidget* parent)
    : QWidget(parent), m_thumbnail(std::move(thumbnail)), m_radius(radius), m_outlined(outlined) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal ProjectPreviewPicture::ratio() const {
    return ratioOf(m_thumbnail);
}

int ProjectPreviewPicture::heightForWidth(int width) const {
    return int(std::ceil(width / ratio()));
}

QSize ProjectPreviewPicture::sizeHint() const {
    return {190, heightForWidth(190)};
}

void ProjectPreviewPicture::paint(QPainter& painter, const QRectF& bounds, const QImage& thumbnail,
                                  qreal radius, bool outlined) {
    const qreal ratio = ratioOf(thumbnail);
    QSizeF size(bounds.width(), bounds.width() / ratio);
    if (size.height() > bounds.height())
        size = QSizeF(bounds.height() * ratio, bounds.height());
    const QRectF rect(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
    std::function<void(QPainter&)> picture;
    if (!thumbnail.isNull())
        picture = [&](QPainter& target) { target.drawImage(rect, thumbnail); };
    DS::paintRoundedPicture(painter, rect, radius, picture, outlined);
}

void ProjectPreviewPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), m_thumbnail, m_radius, m_outlined);
}

} // namespace vantle
