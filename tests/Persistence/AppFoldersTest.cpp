#include "Persistence/AppFolders.h"

#include "Support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

class AppFoldersTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    // Neither folder exists yet, nor its parents.
    QString data = root.filePath(QStringLiteral("deep/data"));
    QString state = root.filePath(QStringLiteral("deep/state"));
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", data};
    test::ScopedEnvironment stateHome{"XDG_STATE_HOME", state};
};

TEST_F(AppFoldersTest, SubCreatesTheSupportFolderAndItsMissingParents) {
    const QString templates = AppFolders::sub(QStringLiteral("Templates"));
    EXPECT_EQ(templates, data + QStringLiteral("/Vantle/Templates"));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Vantle")).isDir());
    EXPECT_TRUE(QFileInfo(templates).isDir());
}

TEST_F(AppFoldersTest, LogsAskedTwiceGiveTheSameFolder) {
    const QString first = AppFolders::logs();
    const QString second = AppFolders::logs();
    EXPECT_EQ(first, state + QStringLiteral("/Vantle"));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(QFileInfo(first).isDir());
}

TEST_F(AppFoldersTest, AFolderRemovedMeanwhileIsMadeAgain) {
    const QString support = AppFolders::support();
    ASSERT_TRUE(QDir(support).removeRecursively());
    EXPECT_EQ(AppFolders::support(), support);
    EXPECT_TRUE(QFileInfo(support).isDir());
}

TEST_F(AppFoldersTest, TheLocationComesBackEvenWhenAFileIsInTheWay) {
    QDir().mkpath(data);
    QFile blocker(data + QStringLiteral("/Vantle"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_EQ(AppFolders::support(), data + QStringLiteral("/Vantle"));
    EXPECT_EQ(AppFolders::sub(QStringLiteral("Assets")), data + QStringLiteral("/Vantle/Assets"));
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
}

} // namespace
} // namespace vantle
