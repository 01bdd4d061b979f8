#include "Features/Settings/AbbreviatedDateTime.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

struct DateCase {
    const char* locale;
    const char* dateFormat;
    const char* morning;
    const char* evening;
};

// Cases are named by their locale alone in the test list.
void PrintTo(const DateCase& c, std::ostream* out) {
    *out << c.locale;
}

class AbbreviatedDateTimeOf : public ::testing::TestWithParam<DateCase> {};

// The month by its short name, no weekday, the year in full; the time without seconds.
TEST_P(AbbreviatedDateTimeOf, TheLongDateWithTheShortMonthAndNoWeekdayAndTheTimeInHoursAndMinutes) {
    const DateCase& c = GetParam();
    const QLocale locale(QString::fromLatin1(c.locale));
    EXPECT_EQ(abbreviatedDateFormat(locale), QString::fromUtf8(c.dateFormat));
    EXPECT_EQ(abbreviatedDateTime(QDateTime(QDate(2026, 12, 17), QTime(5, 40, 12)), locale),
              QString::fromUtf8(c.morning));
    EXPECT_EQ(abbreviatedDateTime(QDateTime(QDate(2027, 3, 4), QTime(17, 5)), locale),
              QString::fromUtf8(c.evening));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, AbbreviatedDateTimeOf,
    ::testing::Values(DateCase{"en_US", "MMM d, yyyy", "Dec 17, 2026 at 5:40 AM", "Mar 4, 2027 at 5:05 PM"},
                      DateCase{"de_DE", "d. MMM yyyy", "17. Dez. 2026 at 05:40", "4. März 2027 at 17:05"},
                      // The weekday at the end of the long form.
                      DateCase{"ja_JP", "yyyy年M月d日", "2026年12月17日 at 5:40", "2027年3月4日 at 17:05"},
                      // Its short time has seconds.
                      DateCase{"C", "d MMM yyyy", "17 Dec 2026 at 05:40", "4 Mar 2027 at 17:05"}),
    [](const auto& info) { return std::string(info.param.locale); });

} // namespace
} // namespace vantle
