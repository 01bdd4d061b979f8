#include "DesignSystem/DotGrid.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>
#include <limits>

using namespace vantle;

TEST(DotGrid, DotsStartAtHalfASpacingAndStopBeforeTheEdges) {
    const QList<QPointF> dots = DotGrid::dotCenters(QSizeF(100, 40), 16);
    QList<QPointF> expected;
    for (qreal y : {8, 24})
        for (qreal x : {8, 24, 40, 56, 72, 88})
            expected.append(QPointF(x, y));
    EXPECT_EQ(dots, expected);
    // A centre exactly on the right or bottom edge is not drawn.
    EXPECT_EQ(DotGrid::dotCenters(QSizeF(24, 24), 16), QList<QPointF>{QPointF(8, 8)});
    EXPECT_TRUE(DotGrid::dotCenters(QSizeF(7, 100), 16).isEmpty());
}

TEST(DotGrid, ASpacingBelowOnePointDrawsNothingInsteadOfLoopingForever) {
    for (qreal spacing :
         {0.0, -4.0, 0.5, std::numeric_limits<qreal>::quiet_NaN(), std::numeric_limits<qreal>::infinity()})
        EXPECT_TRUE(DotGrid::dotCenters(QSizeF(100, 100), spacing).isEmpty()) << spacing;
}

TEST(DotGrid, PaintsDotsOnTheStageAtTheirCentres) {
    Appearance::instance().setMode(Appearance::Mode::light);
    DotGrid grid(16);
    grid.resize(100, 40);
    const QImage image = grid.grab().toImage();
    const QColor stage = DS::Palette::color(DS::ColorToken::stage, false);
    EXPECT_EQ(image.pixelColor(16, 16), stage);
    EXPECT_NE(image.pixelColor(8, 8), stage);
    EXPECT_NE(image.pixelColor(88, 24), stage);
    EXPECT_TRUE(grid.testAttribute(Qt::WA_TransparentForMouseEvents));
    grid.setSpacing(0);
    EXPECT_EQ(grid.grab().toImage().pixelColor(8, 8), stage);
}

// The backdrop of an area as the design draws it: the stage, then one path of every dot filled
// once.
QImage pathOfAllDots(const QSize& pixels, qreal scale, const QRectF& area, qreal spacing) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(area, DS::Palette::stage());
    QPainterPath dots;
    dots.setFillRule(Qt::WindingFill);
    for (const QPointF& center : DotGrid::dotCenters(area.size(), spacing))
        dots.addEllipse(area.topLeft() + center, DotGrid::kDotDiameter / 2, DotGrid::kDotDiameter / 2);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(dots, DS::Palette::gridDot());
    return image;
}

TEST(DotGrid, OneFillGivesThePixelsOfOnePathOfAllDots) {
    struct Case {
        const char* what;
        QRectF area;
        qreal spacing;
        qreal scale;
    };
    const Case cases[] = {
        {"a canvas", {0, 0, 400, 300}, 16, 1},
        {"edges just past a centre and just short of one", {0, 0, 89, 24}, 16, 1},
        {"an area inside another", {3, 5, 120, 70}, 16, 1},
        {"twice the pixels", {0, 0, 100, 60}, 16, 2},
        {"a spacing of no whole pixels", {0, 0, 100, 60}, 2.5, 1},
        {"dots that nearly touch", {0, 0, 60, 40}, 2, 1},
    };
    Appearance::instance().setMode(Appearance::Mode::light);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QSize pixels = (QSizeF(c.area.right() + 4, c.area.bottom() + 4) * c.scale).toSize();
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.scale);
        image.fill(Qt::white);
        QPainter painter(&image);
        DotGrid::paint(painter, c.area, c.spacing);
        painter.end();
        EXPECT_EQ(image, pathOfAllDots(pixels, c.scale, c.area, c.spacing));
    }
}
