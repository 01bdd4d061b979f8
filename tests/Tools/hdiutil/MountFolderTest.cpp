#include "Tools/hdiutil/MountFolder.h"

#include "Support/PermissionsBind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::hdiutil {
namespace {

void writeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
}

// What a volume extracted from someone's image may hold: folders without write permission, dot
// files, links to folders outside and links that lead nowhere.
TEST(MountFolder, EmptyingRemovesEverythingInsideAndNothingALinkLeadsTo) {
    QTemporaryDir root;
    const QString mount = root.filePath(QStringLiteral("mount"));
    const QString outside = root.filePath(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("/kept.txt"));
    writeFile(mount + QStringLiteral("/.background/picture.png"));
    writeFile(mount + QStringLiteral("/Locked/Deeper/file"));
    ASSERT_EQ(::chmod(QFile::encodeName(mount + QStringLiteral("/Locked/Deeper")).constData(), 0500), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(mount + QStringLiteral("/Locked")).constData(), 0), 0);
    ASSERT_TRUE(QFile::link(outside, mount + QStringLiteral("/to-outside")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere"), mount + QStringLiteral("/dangling")));

    bool emptied = false;
    {
        const test::PermissionsBind permissions;
        if (!permissions.holds())
            GTEST_SKIP() << "the superuser's capabilities cannot be set aside here";
        emptied = MountFolder::empty(mount);
    }
    EXPECT_TRUE(emptied);
    EXPECT_TRUE(MountFolder::isEmpty(mount));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/kept.txt")));
}

TEST(MountFolder, AFolderItCannotListLeavesTheMountFolderNotEmptied) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a folder that is someone else's";
    QTemporaryDir root;
    const QString mount = root.filePath(QStringLiteral("mount"));
    const QByteArray theirs = QFile::encodeName(mount + QStringLiteral("/Theirs"));
    writeFile(mount + QStringLiteral("/Theirs/file"));
    ASSERT_EQ(::chmod(theirs.constData(), 0), 0);
    ASSERT_EQ(::chown(theirs.constData(), 1234, 1234), 0);

    bool emptied = true;
    {
        const test::PermissionsBind permissions;
        if (!permissions.holds())
            GTEST_SKIP() << "the superuser's capabilities cannot be set aside here";
        emptied = MountFolder::empty(mount);
    }
    EXPECT_FALSE(emptied);
    EXPECT_TRUE(QFileInfo::exists(mount + QStringLiteral("/Theirs/file")));
}

// An attach extracts only into an empty folder. One that cannot be read is not known to be empty:
// taken for one, the volume would be extracted over the entries it holds.
TEST(MountFolder, OnlyAFolderReadToItsEndAndHoldingNothingIsEmpty) {
    struct Case {
        const char* name;
        const char* entry; // none for an empty folder
        mode_t mode;
        bool empty;
    };
    const Case cases[] = {
        {"Empty", nullptr, 0700, true},
        {"DotFile", ".hidden", 0700, false},
        {"Unreadable", "Documents", 0300, false},
        {"UnreadableAndEmpty", nullptr, 0300, false},
    };
    QTemporaryDir root;
    for (const Case& c : cases) {
        const QString folder = root.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.entry)
            writeFile(folder + QLatin1Char('/') + QString::fromLatin1(c.entry));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0);
    }
    const test::PermissionsBind permissions;
    if (!permissions.holds())
        GTEST_SKIP() << "the superuser's capabilities cannot be set aside here";
    for (const Case& c : cases) {
        const QString folder = root.filePath(QString::fromLatin1(c.name));
        EXPECT_EQ(MountFolder::isEmpty(folder), c.empty) << c.name;
        ::chmod(QFile::encodeName(folder).constData(), 0700); // so that the folder can be removed
    }
    EXPECT_FALSE(MountFolder::isEmpty(root.filePath(QStringLiteral("Missing"))));
}

TEST(MountFolder, AMountFolderThatIsGoneHoldsNothing) {
    QTemporaryDir root;
    EXPECT_TRUE(MountFolder::empty(root.filePath(QStringLiteral("gone"))));
}

} // namespace
} // namespace vantle::hdiutil
