/*
 * Checks that files and folders under a root are reached only through real folders, and that reads
 * respect a size cap. The fixture builds a fresh volume for each test, mixing real files with
 * links and a pipe. Each case passes the root and a list of path components, and an empty optional
 * stands for a refusal.
 */
#include "Platform/ConfinedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vantle::platform {
namespace {

// Creates the parent folders first, since opening for writing makes only the file itself. The
// bytes are flushed when `file` goes out of scope.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A volume whose "App.app" holds a real list, beside a secret file outside the volume and links
// to it (and to the real list) where a folder or file is expected.
class ConfinedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        volume = temporary.filePath(QStringLiteral("volume"));
        write(volume + "/App.app/Contents/Info.plist", "list");
        write(temporary.filePath(QStringLiteral("secret")), "secret");
        // Has the same inner path as the real list, so a read that followed Away.app would return
        // "secret" and not merely find nothing.
        write(temporary.filePath(QStringLiteral("Outside.app/Contents/Info.plist")), "secret");
        QFile::link(temporary.filePath(QStringLiteral("secret")), volume + "/.DS_Store");
        QFile::link(temporary.filePath(QStringLiteral("Outside.app")), volume + "/Away.app");
        QDir().mkpath(volume + "/Linked.app/Contents");
        // A relative target is resolved from the link's own folder: two steps up from
        // Linked.app/Contents is the volume, so this leads to the real list.
        QFile::link(QStringLiteral("../../App.app/Contents/Info.plist"),
                    volume + "/Linked.app/Contents/Info.plist");
        ::mkfifo(QFile::encodeName(volume + "/pipe").constData(), 0600);
    }

    QTemporaryDir temporary;
    QString volume;
};

TEST_F(ConfinedFileTest, ReadsOnlyRegularFilesReachedWithoutALink) {
    struct Case {
        QStringList components;
        std::optional<QByteArray> bytes;
    };
    // Simply joined into a path, the last three would name the real list or the root. They are
    // refused because each component must be one plain name and at least one is needed.
    const Case cases[] = {
        {{"App.app", "Contents", "Info.plist"}, QByteArray("list")},
        {{".DS_Store"}, std::nullopt},                            // the file is a link out
        {{"Away.app", "Contents", "Info.plist"}, std::nullopt},   // a folder on the way is a link out
        {{"Linked.app", "Contents", "Info.plist"}, std::nullopt}, // a link that stays inside too
        {{"App.app", "Contents"}, std::nullopt},                  // a folder
        {{"pipe"}, std::nullopt},                                 // would never end
        {{"App.app", "..", "App.app", "Contents", "Info.plist"}, std::nullopt},
        {{"App.app/Contents", "Info.plist"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfinedFile::read(volume, c.components, 1024), c.bytes)
            << c.components.join('/').toStdString();
}

TEST_F(ConfinedFileTest, AFileLargerThanTheCapIsNotRead) {
    // The list has 4 bytes: a cap of 4 admits it, and a cap of 3 refuses it whole instead of
    // returning "lis".
    EXPECT_EQ(ConfinedFile::read(volume, {"App.app", "Contents", "Info.plist"}, 4), QByteArray("list"));
    EXPECT_EQ(ConfinedFile::read(volume, {"App.app", "Contents", "Info.plist"}, 3), std::nullopt);
}

TEST_F(ConfinedFileTest, TheStartOfAFileIsReadOnTheSameTerms) {
    const QStringList list{"App.app", "Contents", "Info.plist"};
    EXPECT_EQ(ConfinedFile::readStart(volume, list, 2, 1024), QByteArray("li"));
    EXPECT_EQ(ConfinedFile::readStart(volume, list, 12, 1024), QByteArray("list")) << "shorter than asked";
    // The cap is held against the file's 4 bytes, not the 2 asked for.
    EXPECT_EQ(ConfinedFile::readStart(volume, list, 2, 3), std::nullopt) << "larger than the cap";
    for (const QStringList& refused :
         {QStringList{".DS_Store"}, QStringList{"pipe"}, QStringList{"App.app", "Contents"}})
        EXPECT_EQ(ConfinedFile::readStart(volume, refused, 12, 1024), std::nullopt)
            << refused.join('/').toStdString();
}

TEST_F(ConfinedFileTest, AFolderIsOnlyARealOneInsideTheRoot) {
    EXPECT_TRUE(ConfinedFile::isFolder(volume, {"App.app", "Contents"}));
    EXPECT_FALSE(ConfinedFile::isFolder(volume, {"Away.app"}));
    // Contents is a real folder in itself; the link before it is the reason for the refusal.
    EXPECT_FALSE(ConfinedFile::isFolder(volume, {"Away.app", "Contents"}));
    EXPECT_FALSE(ConfinedFile::isFolder(volume, {".DS_Store"}));
    EXPECT_FALSE(ConfinedFile::isFolder(volume, {}));
}

} // namespace
} // namespace vantle::platform
