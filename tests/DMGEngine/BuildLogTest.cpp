#include "DMGEngine/BuildLog.h"

#include "Persistence/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace vantle {
namespace {

// 09:41:07 UTC on 1 March 2025, given in a zone two hours ahead.
const QDateTime kMorning(QDate(2025, 3, 1), QTime(11, 41, 7, 950), QTimeZone(2 * 3600));

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(BuildLog, SavesStampedLinesUnderTheDateTimeAndOutputName) {
    const struct {
        const char* rule;
        QStringList appended;
        QByteArray file;
    } cases[] = {
        {"no lines give an empty file", {}, ""},
        {"lines are joined by single line feeds",
         {"== Compressing", "done"},
         "[09:41:07] == Compressing\n[09:41:07] done"},
        {"a multi-line text is one stamped line",
         {"first\nsecond", "third"},
         "[09:41:07] first\nsecond\n[09:41:07] third"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        QTemporaryDir folder;
        BuildLog log(QStringLiteral("Example.dmg"), [] { return kMorning; });
        for (const QString& text : c.appended)
            log.append(text);
        const std::optional<QString> saved = log.save(folder.path());
        ASSERT_TRUE(saved);
        EXPECT_EQ(*saved, folder.filePath(QStringLiteral("2025-03-01T094107 Example.dmg.log")));
        EXPECT_EQ(contents(*saved), c.file);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << "nothing left aside";
    }
}

TEST(BuildLog, SavesIntoTheApplicationsLogFolder) {
    BuildLog log(QStringLiteral("Example.dmg"), [] { return kMorning; });
    const std::optional<QString> saved = log.save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(QFileInfo(*saved).path(), AppFolders::logs());
}

TEST(BuildLog, TwoBuildsInTheSameSecondKeepBothLogs) {
    QTemporaryDir folder;
    BuildLog first(QStringLiteral("Example.dmg"), [] { return kMorning; });
    BuildLog second(QStringLiteral("Example.dmg"), [] { return kMorning.addMSecs(30); });
    first.append(QStringLiteral("first build"));
    second.append(QStringLiteral("second build"));

    const std::optional<QString> firstFile = first.save(folder.path());
    const std::optional<QString> secondFile = second.save(folder.path());
    ASSERT_TRUE(firstFile && secondFile);
    EXPECT_EQ(QFileInfo(*secondFile).fileName(), QStringLiteral("2025-03-01T094107 Example.dmg 2.log"));
    EXPECT_EQ(contents(*firstFile), "[09:41:07] first build");
    EXPECT_EQ(contents(*secondFile), "[09:41:07] second build");
}

TEST(BuildLog, AFolderThatCannotBeWrittenGivesNoFile) {
    QTemporaryDir folder;
    const QString blocker = folder.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    BuildLog log(QStringLiteral("Example.dmg"));
    log.append(QStringLiteral("text"));
    EXPECT_EQ(log.save(blocker), std::nullopt);
}

TEST(BuildLog, AnOutputNameWithSlashesStaysInsideTheLogFolder) {
    QTemporaryDir folder;
    BuildLog log(QStringLiteral("../../escape.dmg"), [] { return kMorning; });
    const std::optional<QString> saved = log.save(folder.path());
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, folder.filePath(QStringLiteral("2025-03-01T094107 ..-..-escape.dmg.log")));
}

TEST(BuildLog, LinesFromManyThreadsAreAllKept) {
    QTemporaryDir folder;
    BuildLog log(QStringLiteral("Example.dmg"), [] { return kMorning; });
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer)
        writers.emplace_back([&log] {
            for (int line = 0; line < 500; ++line)
                log.append(QStringLiteral("tool output"));
        });
    for (std::thread& writer : writers)
        writer.join();
    const std::optional<QString> saved = log.save(folder.path());
    ASSERT_TRUE(saved);
    EXPECT_EQ(contents(*saved).split('\n').size(), 2000);
}

} // namespace
} // namespace vantle
