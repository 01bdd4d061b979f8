/*
 * Supplies the renderer tests with both ends of their work: small projects, layers and PNG
 * pictures to draw, and functions that read the result back as colours or bounds. A test builds a
 * project, passes it through rendered() and probes the QImage. Pictures are encoded by
 * BackgroundRenderer::pngData, so a test that uses them depends on that encoder as well. The
 * functions keep no state between calls.
 */
#include "PixelProbe.h"

#include "CanvasEngine/BackgroundRenderer.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vantle::pixeltest {

// fromRgba keeps the alpha channel, which the plain QColor constructor would drop. The point must
// lie inside the image.
QColor colourAt(const QImage& image, int x, int y) {
    return QColor::fromRgba(image.pixel(x, y));
}

bool isNear(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

int largestDifference(const QImage& a, const QImage& b) {
    // The rows are read as 32-bit pixels below, so other depths are refused. Callers must tell the
    // −1 apart from a small difference.
    if (a.size() != b.size() || a.format() != b.format() || a.depth() != 32)
        return -1;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest,
                                   std::abs(int((rowA[x] >> shift) & 0xff) - int((rowB[x] >> shift) & 0xff)));
    }
    return largest;
}

QRect inkBounds(const QImage& image, const QColor& ground, int tolerance, QRect region) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    // A region partly outside is cut to the image. One wholly outside becomes empty, so the loops
    // do not run and the result is an empty QRect.
    region = region.isEmpty() ? pixels.rect() : region.intersected(pixels.rect());
    QRect bounds;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            // Uniting with an empty QRect yields the other one, so the first inked pixel sets the
            // bounds and later ones widen them.
            if (!isNear(QColor::fromRgba(row[x]), ground, tolerance))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

DMGProject plainProject(double width, double height, const RGBAColor& fill) {
    DMGProject project;
    project.window.width = width;
    project.window.height = height;
    project.background.fill = BackgroundFill::solid(fill);
    return project;
}

DesignLayer layer(const LayerContent& content, const CanvasRect& frame) {
    DesignLayer made;
    made.content = content;
    made.frame = frame;
    return made;
}

QByteArray solidPNG(int width, int height, const QColor& colour, std::optional<double> dpi) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    // The second argument is pixels per point: 144 dpi gives 2, and no density counts as 72,
    // giving 1. A failed encoding returns an empty array.
    return BackgroundRenderer::pngData(image, dpi.value_or(72) / 72).value_or(QByteArray());
}

QByteArray twoColourPNG(int width, int height, double dpi) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // The temporary painter is destroyed at the end of the statement, so painting is finished
    // before encoding. With an odd width the blue half gets the extra column.
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::red);
    return BackgroundRenderer::pngData(image, dpi / 72).value_or(QByteArray());
}

QImage rendered(const DMGProject& project, double scale, double extraBottom) {
    BackgroundRenderer::Options options;
    options.scale = scale;
    options.extraBottom = extraBottom;
    const std::optional<QImage> image = BackgroundRenderer::render(project, options);
    // A fatal assertion cannot be used in a function that returns a value. The test is marked as
    // failed and goes on with a null image.
    EXPECT_TRUE(image.has_value());
    return image.value_or(QImage());
}

} // namespace vantle::pixeltest
