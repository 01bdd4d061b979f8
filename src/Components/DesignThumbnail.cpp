#include "Components/DesignThumbnail.h"

#include "CanvasEngine/PreviewRenderer.h"
#include "Components/FillSwatch.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/PicturePainting.h"

#include <QPainter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace vantle {

namespace {

bool usable(double length) {
    return std::isfinite(length) && length > 0;
}

// The window's proportions, or none when its size cannot give one: a zero height must not make
// an infinite ratio.
std::optional<double> aspectRatio(double width, double height) {
    if (!usable(width) || !usable(height))
        return std::nullopt;
    const double ratio = width / height;
    return std::isfinite(ratio) && ratio > 0 ? std::optional<double>(ratio) : std::nullopt;
}

} // namespace

DesignThumbnail::DesignThumbnail(const DMGProject& project, qreal cornerRadius, QWidget* parent)
    : QWidget(parent), m_project(project), m_cornerRadius(cornerRadius),
      m_renderer([](const DMGProject& copy, double scale, bool dark) {
          return PreviewRenderer::render(copy, scale, dark);
      }) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&Appearance::instance(), &Appearance::changed, this, [this] {
        update();
        startRender();
    });
}

void DesignThumbnail::setRenderer(Renderer renderer) {
    m_renderer = std::move(renderer);
    m_renderedKey.reset();
    startRender();
}

void DesignThumbnail::setProject(const DMGProject& project) {
    if (project == m_project)
        return;
    m_project = project;
    updateGeometry();
    update();
    startRender();
}

void DesignThumbnail::showEvent(QShowEvent*) {
    startRender();
}

void DesignThumbnail::startRender() {
    if (!m_renderer)
        return;
    const bool dark = Appearance::instance().isDark();
    if (m_renderedKey && m_renderedKey->first == m_project && m_renderedKey->second == dark)
        return;
    m_renderedKey = std::make_pair(m_project, dark);
    const quint64 generation = ++m_generation;
    QPointer<DesignThumbnail> self(this);
    QFuture<std::optional<QImage>> render = QtConcurrent::run(
        [renderer = m_renderer, project = m_project, dark] { return renderer(project, kRenderScale, dark); });
    render.then(this, [self, generation](const std::optional<QImage>& image) {
        // Only the newest request may change the picture.
        if (!self || generation != self->m_generation)
            return;
        self->m_image = image;
        self->update();
        Q_EMIT self->imageChanged();
    });
}

QRectF DesignThumbnail::fittedRect(const QRectF& area, double windowWidth, double windowHeight) {
    const std::optional<double> ratio = aspectRatio(windowWidth, windowHeight);
    if (!ratio || area.isEmpty())
        return area;
    double width = area.width();
    double height = width / *ratio;
    if (height > area.height()) {
        height = area.height();
        width = height * *ratio;
    }
    return QRectF(area.center().x() - width / 2, area.center().y() - height / 2, width, height);
}

int DesignThumbnail::heightForWidth(int width) const {
    const std::optional<double> ratio = aspectRatio(m_project.window.width, m_project.window.height);
    return ratio ? int(std::ceil(width / *ratio)) : width;
}

QSize DesignThumbnail::sizeHint() const {
    return {240, heightForWidth(240)};
}

void DesignThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF box = fittedRect(rect(), m_project.window.width, m_project.window.height);
    DS::paintRoundedPicture(
        painter, box, m_cornerRadius,
        [&](QPainter& target) {
            if (m_image && !m_image->isNull())
                target.drawImage(box, *m_image);
            else
                FillSwatch::paint(target, box, m_project.background.fill);
        },
        true);
}

} // namespace vantle
