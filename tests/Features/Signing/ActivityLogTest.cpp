#include "Features/Signing/ActivityLog.h"

#include <algorithm>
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

// A view that follows the log by its updates shows, after every step, exactly what showing the
// log anew would: in steps of one line, in bursts, past the batch drops and in one huge jump.
TEST(ActivityLog, AViewFollowingTheUpdatesShowsWhatTheLogShows) {
    struct Case {
        const char* name;
        QList<int> steps;
    };
    const Case cases[] = {
        {"one line at a time", QList<int>(40, 1)},
        {"bursts shorter than the capacity", {3, 9, 1, 7, 9, 2, 9}},
        {"a first burst past the capacity", {25, 1, 1}},
        {"a burst as large as the capacity", {4, 10, 1}},
        {"a jump far past everything shown", {5, 500, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActivityLog log(10);
        QStringList view;
        qsizetype seen = 0;
        qsizetype resets = 0;
        int next = 1;
        for (int step : c.steps) {
            for (int i = 0; i < step; ++i)
                log.append(QString::number(next++));
            if (const std::optional<ActivityLog::ViewUpdate> update = log.updateSince(seen)) {
                view.append(update->appended);
                ASSERT_LE(update->replaced, view.size());
                view = update->note + view.mid(update->replaced);
            } else {
                view = log.shown();
                ++resets;
            }
            seen = log.total();
            ASSERT_EQ(view, log.shown());
        }
        // Only the first showing, and a step that replaces all the view holds, start anew.
        const qsizetype large =
            std::count_if(c.steps.begin() + 1, c.steps.end(), [](int s) { return s >= 10; });
        EXPECT_EQ(resets, 1 + large);
        EXPECT_EQ(view.last(), QString::number(next - 1));
    }
}

} // namespace
} // namespace vantle
