#include "Features/CreativeAtelier/Canvas/GridOverlay.h"

#include "DesignSystem/Palette.h"
#include "Features/CreativeAtelier/Canvas/CanvasOverlayPainter.h"

#include <QImage>
#include <QPainter>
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

} // namespace
} // namespace vantle
