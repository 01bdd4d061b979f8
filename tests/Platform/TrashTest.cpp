/*
 * Moves real files, folders and links to the trash and checks both halves of the result: the item
 * under the trash's files folder and its .trashinfo record under info. XDG_DATA_HOME is pointed at
 * a temporary folder before moveToTrash() is called, so the home trash used is one the test can
 * inspect. The failure tests check that a move that does not happen leaves no record behind, and
 * the last test follows an item to the trash of another file system.
 */
#include "Platform/Trash.h"

#include "Support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform {
namespace {

// Gives each test an empty data home and a separate folder of items. The order of the members
// matters: they are initialised as declared, and dataHome needs the path of data.
class TrashTest : public ::testing::Test {
protected:
    QTemporaryDir data;    // $XDG_DATA_HOME, with no Trash folder yet
    QTemporaryDir scratch; // where the items to trash live
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", data.path()};

    QString trash() const { return data.filePath(QStringLiteral("Trash")); }

    // Creates missing parent folders too, so a name may hold slashes. EXPECT is used because the
    // fatal ASSERT macros cannot stand in a function that returns a value. The file is closed, and
    // its content flushed, when the local QFile goes out of scope.
    QString makeFile(const QString& name, const QByteArray& content = "content") {
        const QString path = scratch.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // A record that cannot be opened reads as an empty string, so callers test for its presence
    // with isEmpty().
    QString infoOf(const QString& trashedName) const {
        QFile info(trash() + QStringLiteral("/info/") + trashedName + QStringLiteral(".trashinfo"));
        return info.open(QIODevice::ReadOnly) ? QString::fromUtf8(info.readAll()) : QString();
    }
};

TEST_F(TrashTest, CreatesTheHomeTrashAndRecordsWhereTheItemCameFrom) {
    const QString original = makeFile(QStringLiteral("My Picture #1.png"));
    // Taken before the move, because canonicalFilePath() returns an empty string once the file is
    // gone. The canonical form also allows for a temporary folder that is itself reached through a
    // link.
    const QString canonicalOriginal = QFileInfo(original).canonicalFilePath();

    const Trash::Outcome outcome = Trash::moveToTrash(original);

    ASSERT_TRUE(outcome.succeeded()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.trashedPath, trash() + QStringLiteral("/files/My Picture #1.png"));
    EXPECT_FALSE(QFileInfo::exists(original));
    EXPECT_TRUE(QFileInfo::exists(outcome.trashedPath));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("files"))); // the current folder is left alone

    const QStringList lines =
        infoOf(QStringLiteral("My Picture #1.png")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Must be fatal: the lines below index the list.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("[Trash Info]"));
    EXPECT_EQ(lines[1],
              QStringLiteral("Path=") + QString::fromLatin1(QUrl::toPercentEncoding(canonicalOriginal, "/")));
    // The check above encodes with the same Qt call a writer might use, so this one spells the
    // result out: a space becomes %20 and # becomes %23, while slashes stay as they are.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("My%20Picture%20%231.png")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                    .match(lines[2])
                    .hasMatch());
}

TEST_F(TrashTest, ItemsOfTheSameNameKeepTheirExtensionAndGetANumber) {
    const char* expected[] = {"a.dmgtemplate", "a 2.dmgtemplate", "a 3.dmgtemplate"};
    for (const char* name : expected) {
        // makeFile() puts a new a.dmgtemplate in place on each round, since the one before has
        // been moved away. The second therefore meets the first in the trash and becomes "a 2",
        // with the number before the extension.
        const Trash::Outcome outcome = Trash::moveToTrash(makeFile(QStringLiteral("a.dmgtemplate")));
        ASSERT_TRUE(outcome.succeeded()) << outcome.error.toStdString();
        EXPECT_EQ(QFileInfo(outcome.trashedPath).fileName(), QString::fromLatin1(name));
        EXPECT_FALSE(infoOf(QString::fromLatin1(name)).isEmpty());
    }
}

TEST_F(TrashTest, FoldersAndSymbolicLinksMoveWholeAndTheLinkTargetStays) {
    const QString folder = scratch.filePath(QStringLiteral("Project.vantle"));
    makeFile(QStringLiteral("Project.vantle/Assets/one.png"));
    const QString target = makeFile(QStringLiteral("target.txt"));
    const QString link = scratch.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(target, link));

    const Trash::Outcome trashedFolder = Trash::moveToTrash(folder);
    const Trash::Outcome trashedLink = Trash::moveToTrash(link);

    ASSERT_TRUE(trashedFolder.succeeded());
    ASSERT_TRUE(trashedLink.succeeded());
    EXPECT_TRUE(QFileInfo::exists(trashedFolder.trashedPath + QStringLiteral("/Assets/one.png")));
    // isSymLink() looks at the trashed entry itself, so a copy of the target's content in its
    // place would fail here.
    EXPECT_TRUE(QFileInfo(trashedLink.trashedPath).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(TrashTest, AMissingItemIsAClearErrorAndLeavesNoRecord) {
    const Trash::Outcome outcome = Trash::moveToTrash(scratch.filePath(QStringLiteral("gone.png")));
    EXPECT_FALSE(outcome.succeeded());
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("gone.png")));
    EXPECT_TRUE(outcome.trashedPath.isEmpty());
    // Holds whether the trash was never created or was created with nothing in its info folder.
    EXPECT_TRUE(QDir(trash() + QStringLiteral("/info")).isEmpty() || !QFileInfo::exists(trash()));
}

TEST(TrashFailure, AFailedMoveLeavesTheItemAndRemovesItsRecord) {
    // The trash lies inside the folder being trashed, reached through a link so that only
    // rename(2) notices: the record written before the move must go again.
    QTemporaryDir scratch;
    const QString item = scratch.filePath(QStringLiteral("Library"));
    QDir().mkpath(item + QStringLiteral("/data"));
    ASSERT_TRUE(QFile::link(item, scratch.filePath(QStringLiteral("alias"))));
    // The trash is thus alias/data/Trash, which is really Library/data/Trash. Moving Library there
    // would make it a folder inside itself, and rename(2) refuses that with EINVAL.
    test::ScopedEnvironment dataHome("XDG_DATA_HOME", scratch.filePath(QStringLiteral("alias/data")));

    const Trash::Outcome outcome = Trash::moveToTrash(item);

    EXPECT_FALSE(outcome.succeeded());
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("Library")));
    EXPECT_TRUE(QFileInfo(item).isDir());
    EXPECT_TRUE(QDir(item + QStringLiteral("/data/Trash/info")).entryList(QDir::Files).isEmpty());
}

TEST(TrashFailure, AnItemOnAnotherFileSystemGoesToTheTrashAtItsTop) {
    // /dev/shm is a tmpfs of its own on Linux; the home trash is on the temporary folder's.
    QTemporaryDir home;
    QTemporaryDir other(QStringLiteral("/dev/shm/vantle-trash-XXXXXX"));
    struct stat homeStat {
    }, otherStat{};
    // The device numbers are compared only after both stat calls have succeeded. With equal
    // numbers a plain rename into the home trash would work, and the test would prove nothing.
    if (!other.isValid() || ::stat(QFile::encodeName(home.path()).constData(), &homeStat) != 0 ||
        ::stat(QFile::encodeName(other.path()).constData(), &otherStat) != 0 ||
        homeStat.st_dev == otherStat.st_dev)
        GTEST_SKIP() << "no second file system to try";
    test::ScopedEnvironment dataHome("XDG_DATA_HOME", home.path());
    const QString item = other.filePath(QStringLiteral("picture.png"));
    QFile file(item);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const Trash::Outcome outcome = Trash::moveToTrash(item);

    ASSERT_TRUE(outcome.succeeded()) << outcome.error.toStdString();
    // The folder is named after the user, for example /dev/shm/.Trash-1000 for user id 1000.
    const QString top = QStringLiteral("/dev/shm/.Trash-") + QString::number(::getuid());
    // Only the start of the name is checked: this trash is not the test's own and may already hold
    // a picture.png, in which case the new item gets a number.
    EXPECT_TRUE(outcome.trashedPath.startsWith(top + QStringLiteral("/files/picture")));
    const QString name = QFileInfo(outcome.trashedPath).fileName();
    QFile info(top + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    // On a file system's own trash the record names the item relative to its top.
    const QByteArray expectedPath =
        "\nPath=" + QUrl::toPercentEncoding(QDir(QStringLiteral("/dev/shm")).relativeFilePath(item), "/") +
        "\n";
    // The newlines on both sides make this match a whole line, such as
    // Path=vantle-trash-AbC123/picture.png, so an absolute path would not pass.
    EXPECT_TRUE(info.readAll().contains(expectedPath));
    info.remove();
    QFile::remove(outcome.trashedPath);
    // The inner folders go first, and the empty string then names the top folder itself. rmdir()
    // removes empty folders only, so a trash that holds other items stays.
    for (const char* leftover : {"/files", "/info", ""})
        QDir().rmdir(top + QLatin1String(leftover));
}

} // namespace
} // namespace vantle::platform
