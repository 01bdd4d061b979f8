/*
 * Renders a project to a PNG in this run's preview folder and shows the same picture in a window.
 * write() does the slow part without touching a widget; its result is then given to showPreview(),
 * which belongs on the GUI thread. The window keeps its own image and paints from that.
 */
#include "Features/CreativeAtelier/QuickLookPreview.h"

#include "CanvasEngine/PreviewRenderer.h"
#include "DesignSystem/ViewerCloseKeys.h"
#include "Features/Exporting/PreviewFolder.h"
#include "Platform/Images/PNGWriter.h"
#include "Platform/PlainFileName.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace vantle {

namespace QuickLookPreview {

QString fileName(const QString& projectName) {
    // Trimming is only part of the test: a name with spaces at its ends is passed on with them.
    const bool named = !projectName.trimmed().isEmpty() && projectName != QLatin1String(".") &&
                       projectName != QLatin1String("..");
    return platform::plainFileName(named ? projectName : QStringLiteral("Untitled"),
                                   QStringLiteral(" Preview.png"));
}

std::optional<Written> write(const DMGProject& project) {
    const std::optional<QImage> image = PreviewRenderer::render(project, 2, false);
    if (!image)
        return std::nullopt;
    // A preview file of this run like a Finder preview's DMG: it goes when the run ends.
    const std::optional<QString> folder = PreviewFolder::ofThisRun();
    if (!folder)
        return std::nullopt;
    const QString path = *folder + QLatin1Char('/') + fileName(project.name);
    // An empty answer means the file was written. The 144 pixels per inch are twice 72, matching
    // the 2× rendering.
    if (!platform::images::PNGWriter::writeFile(path, *image, 144).isEmpty())
        return std::nullopt;
    return Written{path, *image};
}

} // namespace QuickLookPreview

QuickLookWindow::QuickLookWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    ViewerCloseKeys::install(*this);
}

bool QuickLookWindow::showPreview(const QuickLookPreview::Written& preview) {
    QImage image = preview.image;
    // Checked before any member changes, so a null picture leaves the earlier preview in place.
    if (image.isNull())
        return false;
    m_file = preview.file;
    // The file is at 2×: shown at its point size, smaller when the screen is smaller.
    image.setDevicePixelRatio(2);
    m_image = image;
    QSizeF size = image.deviceIndependentSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSizeF room = screen->availableSize() * 0.9;
        // Bounding first means the picture is never enlarged. An 800 × 500 point picture with room
        // for 720 × 540 is bounded to 720 × 500, then fitted in proportion as 720 × 450.
        size = size.scaled(size.boundedTo(room), Qt::KeepAspectRatio);
    }
    resize(std::max(1, qCeil(size.width())), std::max(1, qCeil(size.height())));
    setWindowTitle(m_file.section(QLatin1Char('/'), -1));
    update();
    show();
    raise();
    return true;
}

void QuickLookWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), m_image);
}

} // namespace vantle
