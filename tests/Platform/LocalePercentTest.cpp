#include "Platform/LocalePercent.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

using namespace vantle;

namespace {

const QChar kNoBreakSpace(0x00A0);

} // namespace

TEST(LocalePercent, RoundsHalvesAwayFromZeroAndShowsNothingForWhatIsNoNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> table[] = {
        {0.42, "42%"}, {1.126, "113%"}, {0.125, "13%"},
        {0.004, "0%"}, {-0.0, "0%"},    {-0.004, "0%"},
        {4, "400%"},   {-0.005, "-1%"}, {std::numeric_limits<double>::quiet_NaN(), ""},
        {inf, ""},     {-inf, ""},      {1e307, ""}, // its percentage is too long to write
    };
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)})
        for (const auto& [fraction, text] : table)
            EXPECT_EQ(localePercent(fraction, locale), QString::fromUtf8(text))
                << fraction << " in " << locale.name().toStdString();
}

TEST(LocalePercent, EachLocaleWritesItsOwnSignInItsOwnPlace) {
    const std::pair<QLocale, QString> table[] = {
        {QLocale::c(), QStringLiteral("11%")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("11%")},
        {QLocale(QLocale::French, QLocale::France), QStringLiteral("11") + kNoBreakSpace + QLatin1Char('%')},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("11") + kNoBreakSpace + QLatin1Char('%')},
        {QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("%11")},
    };
    for (const auto& [locale, text] : table)
        EXPECT_EQ(localePercent(0.11, locale), text) << locale.name().toStdString();
    // The default is the person's locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(localePercent(0.11), QStringLiteral("11") + kNoBreakSpace + QLatin1Char('%'));
    QLocale::setDefault(before);
}
