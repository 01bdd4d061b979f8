/*
 * Checks the wording relativeDateText gives for a date as seen from a given now. Both moments are
 * passed in, so the results don't depend on the clock or the local time zone. The first test runs
 * a table through one fixed now, in both directions; the second covers months of unequal length
 * and an invalid date.
 */
#include "Platform/RelativeDateText.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace vantle::platform {
namespace {

struct Case {
    const char* date; // ISO 8601, UTC
    const char* expected;
};

// Now is Wednesday 15 May 2024, 12:00 UTC.
TEST(RelativeDateTextTest, TellsTheLargestWholeUnitWithNamesForOneDayWeekMonthOrYear) {
    const QDateTime now(QDate(2024, 5, 15), QTime(12, 0), QTimeZone::utc());
    // Several rows sit on either side of a boundary, as units are cut down, not rounded. 11:00:01
    // is 59 minutes 59 seconds ago and stays at 59 minutes. 15 April at 12:00:01 is one second
    // short of a month and falls back to 4 weeks. 16 May 2021 is a day short of three years, so 2.
    const Case cases[] = {
        {"2024-05-15T12:00:00Z", "now"},          {"2024-05-15T12:00:00.400Z", "now"},
        {"2024-05-15T11:59:59Z", "1 second ago"}, {"2024-05-15T11:59:15Z", "45 seconds ago"},
        {"2024-05-15T11:59:00Z", "1 minute ago"}, {"2024-05-15T11:00:01Z", "59 minutes ago"},
        {"2024-05-15T11:00:00Z", "1 hour ago"},   {"2024-05-15T10:00:00Z", "2 hours ago"},
        {"2024-05-14T12:00:01Z", "23 hours ago"}, // less than a day since, though on the day before
        {"2024-05-14T12:00:00Z", "yesterday"},    {"2024-05-12T09:00:00Z", "3 days ago"},
        {"2024-05-08T12:00:00Z", "last week"},    {"2024-05-01T12:00:00Z", "2 weeks ago"},
        {"2024-04-15T12:00:00Z", "last month"},   {"2024-04-15T12:00:01Z", "4 weeks ago"},
        {"2023-11-15T12:00:00Z", "6 months ago"}, {"2023-05-15T12:00:00Z", "last year"},
        {"2021-05-16T12:00:00Z", "2 years ago"},  {"2024-05-15T12:00:30Z", "in 30 seconds"},
        {"2024-05-15T13:00:00Z", "in 1 hour"},    {"2024-05-16T12:00:00Z", "tomorrow"},
        {"2024-05-18T12:00:00Z", "in 3 days"},    {"2024-05-22T12:00:00Z", "next week"},
        {"2024-06-15T12:00:00Z", "next month"},   {"2025-05-15T12:00:00Z", "next year"},
        {"2027-05-15T12:00:00Z", "in 3 years"},
    };
    for (const Case& row : cases) {
        const QDateTime date = QDateTime::fromString(QString::fromLatin1(row.date), Qt::ISODateWithMs);
        // An invalid date gives empty text, so a mistyped row is caught here by its date.
        ASSERT_TRUE(date.isValid()) << row.date;
        EXPECT_EQ(relativeDateText(date, now), QString::fromUtf8(row.expected)) << row.date;
    }
}

TEST(RelativeDateTextTest, StepsCalendarMonthsRatherThanDividingDays) {
    const QDateTime endOfFebruary(QDate(2024, 2, 29), QTime(9, 0), QTimeZone::utc());
    // 28 days make 4 whole weeks, but a month back from 29 February is 29 January, which 1
    // February doesn't reach.
    EXPECT_EQ(relativeDateText(QDateTime(QDate(2024, 2, 1), QTime(9, 0), QTimeZone::utc()), endOfFebruary),
              "4 weeks ago");
    EXPECT_EQ(relativeDateText(QDateTime(QDate(2024, 1, 29), QTime(9, 0), QTimeZone::utc()), endOfFebruary),
              "last month");
    EXPECT_TRUE(relativeDateText(QDateTime(), endOfFebruary).isEmpty());
}

} // namespace
} // namespace vantle::platform
