#pragma once

#include "Models/DMGProject.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

namespace vantle {

// A small picture of a project's installer window: the preview renderer's drawing at 0.75 of the
// window's size, made on a worker thread, in the window's proportions fitted into the widget,
// with rounded corners and a hairline border. Until the picture is ready (or when rendering
// fails) it shows the project's background fill. A new render starts whenever the project or the
// appearance changes; the last picture stays until the new one arrives, and a result that a
// newer request has overtaken is dropped, so a slow old render never replaces a newer one.
class DesignThumbnail : public QWidget {
    Q_OBJECT

public:
    static constexpr double kRenderScale = 0.75;

    // The drawing; replaceable so tests can hold renders back and finish them out of order.
    // Called on a worker thread with its own copy of the project.
    using Renderer = std::function<std::optional<QImage>(const DMGProject&, double scale, bool dark)>;

    DesignThumbnail(const DMGProject& project, qreal cornerRadius, QWidget* parent = nullptr);

    void setProject(const DMGProject& project);
    const DMGProject& project() const { return m_project; }
    void setRenderer(Renderer renderer);

    // The picture shown now; none while the fill is shown.
    const std::optional<QImage>& image() const { return m_image; }
    // How many renders were started.
    quint64 generation() const { return m_generation; }

    // The largest rectangle of the window's proportions inside `area`, centred; the whole of
    // `area` when the window has no usable size (zero, negative or not finite).
    static QRectF fittedRect(const QRectF& area, double windowWidth, double windowHeight);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // A render finished and its result was taken (a picture, or none on failure).
    void imageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startRender();

    DMGProject m_project;
    qreal m_cornerRadius;
    Renderer m_renderer;
    std::optional<QImage> m_image;
    quint64 m_generation = 0;
    // The project and appearance of the newest render started, so an unchanged request renders
    // nothing again.
    std::optional<std::pair<DMGProject, bool>> m_renderedKey;
};

} // namespace vantle
