#include "Features/Signing/ActivityLog.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(ActivityLog, KeepsTheNewestLinesAndSaysHowManyWereDropped) {
    ActivityLog log(10);
    for (int i = 1; i <= 10; ++i)
        log.append(QString::number(i));
    EXPECT_EQ(log.shown().size(), 10);
    EXPECT_EQ(log.shown().first(), QStringLiteral("1"));

    for (int i = 11; i <= 1000; ++i)
        log.append(QString::number(i));
    const QStringList shown = log.shown();
    ASSERT_EQ(shown.size(), 11);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("990"))) << shown.first().toStdString();
    EXPECT_EQ(shown.at(1), QStringLiteral("991"));
    EXPECT_EQ(shown.last(), QStringLiteral("1000"));
    EXPECT_LE(log.lines().size(), 11);
}

} // namespace
} // namespace vantle
