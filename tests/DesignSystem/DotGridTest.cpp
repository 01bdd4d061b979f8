#include "DesignSystem/DotGrid.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"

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
