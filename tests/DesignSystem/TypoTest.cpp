#include "DesignSystem/Typo.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace vantle;

// Numbers that change in place (elapsed time, percentages, the zoom) keep their width: every
// digit of the numeric font advances as far as every other.
TEST(Typo, EveryDigitOfTheNumericFontHasTheSameAdvance) {
    const QFont numeric = DS::Typo::numeric();
    EXPECT_EQ(QFontInfo(numeric).family(), DS::Typo::kNumericFamily);
    const QFontMetricsF metrics(numeric);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    EXPECT_GT(zero, 0);
    for (char digit = '1'; digit <= '9'; ++digit)
        EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), zero) << digit;
    // Side by side too: no pair of digits is drawn closer than another.
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("11:11")),
              metrics.horizontalAdvance(QStringLiteral("88:48")));
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("1m 17s")),
              metrics.horizontalAdvance(QStringLiteral("9m 40s")));
}

// Apart from its digits the numeric font is the UI's Inter at the numeric size: the units and
// signs around a number look as in the text beside it.
TEST(Typo, TheNumericFontIsTheUIFaceApartFromItsDigits) {
    const QFontMetricsF numeric(DS::Typo::numeric());
    const QFontMetricsF ui(DS::Typo::system(DS::Typo::pixelSize(DS::FontToken::numeric)));
    EXPECT_EQ(QFontInfo(DS::Typo::system(12)).family(), DS::Typo::kUIFamily);
    for (const QString& text : {QStringLiteral("ms%"), QStringLiteral("Zoom ×"), QStringLiteral("…, .")})
        EXPECT_EQ(numeric.horizontalAdvance(text), ui.horizontalAdvance(text)) << text.toStdString();
    EXPECT_EQ(numeric.ascent(), ui.ascent());
    EXPECT_NE(numeric.horizontalAdvance(QLatin1Char('1')), ui.horizontalAdvance(QLatin1Char('1')));
}
