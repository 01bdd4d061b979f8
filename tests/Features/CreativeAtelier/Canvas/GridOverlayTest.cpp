#include "Features/CreativeAtelier/Canvas/GridOverlay.h"

#include "DesignSystem/Palette.h"
#include "Features/CreativeAtelier/Canvas/CanvasOverlayPainter.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace vantle {
namespace {

// The grid's lines read back from its path: where each vertical and each horizontal one lies.
// A line that does not cross the whole content fails the test.
struct Lines {
    QList<double> vertical;
    QList<double> horizontal;
};

Lines linesOf(const QPainterPath& path, const QSizeF& size) {
    Lines lines;
    EXPECT_EQ(path.elementCount() % 2, 0);
    for (int i = 0; i + 1 < path.elementCount(); i += 2) {
        const QPainterPath::Element from = path.elementAt(i);
        const QPainterPath::Element to = path.elementAt(i + 1);
        EXPECT_TRUE(from.isMoveTo() && to.isLineTo());
        if (from.x == to.x) {
            EXPECT_EQ(QLineF(from, to), QLineF(from.x, 0, from.x, size.height()));
            lines.vertical << from.x;
        } else {
            EXPECT_EQ(QLineF(from, to), QLineF(0, from.y, size.width(), from.y));
            lines.horizontal << from.y;
        }
    }
    return lines;
}

QList<double> multiples(double step, int count) {
    QList<double> values;
    for (int n = 1; n <= count; ++n)
        values << n * step;
    return values;
}

TEST(GridOverlay, LinesAtEveryMultipleInsideTheContentAndNoneWhenTooDense) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        QSizeF size;
        double spacing;
        int vertical;
        int horizontal;
    };
    const Case cases[] = {
        {"grid size 10 at scale 1 on 640 × 480", {640, 480}, 10, 63, 47},
        {"grid size 10 at scale 0.25", {160, 120}, 2.5, 0, 0},
        {"grid size 10 at scale 0.4, just wide enough", {256, 192}, 4, 63, 47},
        {"just under 4 points", {256, 192}, 3.99, 0, 0},
        {"a line on the far edge is left out", {40, 30}, 10, 3, 2},
        {"spacing wider than the content", {40, 30}, 50, 0, 0},
        {"no spacing", {40, 30}, 0, 0, 0},
        {"not a number", {40, 30}, kNaN, 0, 0},
        {"infinite", {40, 30}, kInfinity, 0, 0},
    };
    for (const Case& c : cases) {
        const Lines lines = linesOf(GridOverlay::path(c.size, c.spacing), c.size);
        EXPECT_EQ(lines.vertical, multiples(c.spacing, c.vertical)) << c.name;
        EXPECT_EQ(lines.horizontal, multiples(c.spacing, c.horizontal)) << c.name;
    }
}

TEST(GridOverlay, IsOneFaintStrokeInTheAccentColour) {
    // Four device pixels to a point: a line of half a point covers two of them wholly.
    constexpr int kRatio = 4;
    QImage image(40 * kRatio, 40 * kRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kRatio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        CanvasOverlayPainter::paintGrid(painter, {40, 40}, 10);
    }
    const QColor line = image.pixelColor(10 * kRatio, 15 * kRatio);
    const QColor crossing = image.pixelColor(10 * kRatio, 10 * kRatio);
    const QColor accent = DS::Palette::accent();
    EXPECT_NEAR(line.alphaF(), 0.12, 0.01);
    for (const auto& [drawn, wanted] : {std::pair{line.redF(), accent.redF()},
                                        {line.greenF(), accent.greenF()},
                                        {line.blueF(), accent.blueF()}})
        EXPECT_NEAR(drawn, wanted, 0.04);
    EXPECT_NEAR(crossing.alphaF(), line.alphaF(), 0.005) << "crossing lines are not laid on twice";
    EXPECT_EQ(image.pixelColor(15 * kRatio, 15 * kRatio).alpha(), 0) << "between the lines";
    EXPECT_EQ(image.pixelColor(int(10.5 * kRatio), 15 * kRatio).alpha(), 0) << "half a point wide";
}

// A scene of the canvas: content moved by `origin` and clipped to a rounded window, as the
// canvas's is, at `ratio` device pixels a point.
struct Scene {
    const char* what;
    QSizeF content;
    double spacing;
    QPointF origin;
    double ratio;
    // How far a colour channel may differ where the window covers a pixel wholly: 0 where a tile
    // repeats the lines exactly, a step or two where one only nearly does.
    int inside;
};

QImage drawn(const Scene& scene, const std::function<void(QPainter&)>& grid) {
    const QSizeF points = scene.content + QSizeF(scene.origin.x(), scene.origin.y()) + QSizeF(6, 6);
    QImage image((points * scene.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scene.ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(scene.origin);
    QPainterPath window;
    window.addRoundedRect(QRectF(QPointF(0, 0), scene.content), 12, 12);
    painter.setClipPath(window);
    painter.setClipRect(QRectF(QPointF(0, 0), scene.content), Qt::IntersectClip);
    grid(painter);
    return image;
}

// The grid as the design draws it: every line's outline in one path, filled once.
QImage outlineOfAllLines(const Scene& scene, const QColor& colour) {
    return drawn(scene, [&](QPainter& painter) {
        QPainterPath lines;
        for (int n = 1; n * scene.spacing < scene.content.width(); ++n) {
            lines.moveTo(n * scene.spacing, 0);
            lines.lineTo(n * scene.spacing, scene.content.height());
        }
        for (int n = 1; n * scene.spacing < scene.content.height(); ++n) {
            lines.moveTo(0, n * scene.spacing);
            lines.lineTo(scene.content.width(), n * scene.spacing);
        }
        QPainterPathStroker stroker;
        stroker.setWidth(0.5);
        stroker.setCapStyle(Qt::FlatCap);
        painter.fillPath(stroker.createStroke(lines), colour);
    });
}

int largestChannelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// Under the window's antialiased edge (its rounded corners, a far edge that cuts a pixel) the
// clip's coverage and the lines' are rounded in another order, a step or two apart.
TEST(GridOverlay, GivesThePixelsOfOneFillOfEveryLinesOutline) {
    const Scene scenes[] = {
        {"zoom 1, grid 10", {400, 300}, 10, {20, 30}, 1, 0},
        {"a line on the far edges and one just inside them", {400.2, 300}, 10, {0, 0}, 1, 0},
        {"zoom 1.25: a spacing of half pixels", {400, 250}, 12.5, {15, 27.5}, 1, 0},
        {"zoom 0.67: ten spacings make 67 pixels, the title bar a fraction of one",
         {429, 268},
         6.7,
         {24, 24 + 32 * 0.67},
         1,
         0},
        {"the content's far edges cut pixels", {428.8, 267.35}, 6.7, {24, 18.76}, 1, 0},
        {"twice the pixels", {200, 150}, 10, {12, 40}, 2, 0},
        {"twice the pixels, grid 5 at zoom 1.25", {240, 150}, 6.25, {12, 40.5}, 2, 0},
        {"one and a half pixels a point", {200, 150}, 12, {12, 40}, 1.5, 0},
        {"a pinch: no tile repeats the lines", {300, 200}, 10 * 1.2345, {10, 10}, 1, 2},
        {"spacing wider than the content", {40, 30}, 50, {5, 5}, 1, 0},
    };
    QColor colour = QColor(10, 132, 255);
    colour.setAlphaF(0.12f);
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        const QImage grid = drawn(scene, [&](QPainter& painter) {
            GridOverlay::paint(painter, scene.content, scene.spacing, colour);
        });
        const QImage wanted = outlineOfAllLines(scene, colour);
        const QImage window = drawn(scene, [&](QPainter& painter) {
            painter.fillRect(QRectF(QPointF(0, 0), scene.content), Qt::black);
        });
        ASSERT_EQ(grid.size(), wanted.size());
        int inside = 0, edge = 0;
        for (int y = 0; y < grid.height(); ++y) {
            for (int x = 0; x < grid.width(); ++x) {
                const int difference = largestChannelDifference(grid.pixel(x, y), wanted.pixel(x, y));
                int& largest = window.pixel(x, y) == qRgb(0, 0, 0) ? inside : edge;
                largest = std::max(largest, difference);
            }
        }
        EXPECT_LE(inside, scene.inside);
        EXPECT_LE(edge, 2);
    }
}

} // namespace
} // namespace vantle
