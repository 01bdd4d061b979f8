#include "DMGEngine/BuildCleanup.h"

#include "DMGEngine/DiskImageOperations.h"
#include "DMGEngine/FakeTools.h"
#include "DMGEngine/MountTracker.h"
#include "Platform/CancellationError.h"
#include "Support/PermissionsBind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vantle {
namespace {

using test::FakeHdiutil;

// The user "nobody": the owner of a folder the clean-up may not change.
constexpr uid_t kSomeoneElse = 65534;

void writeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
}

// A build's work folder as the steps leave it, with both images attached.
class BuildCleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(m_work + QStringLiteral("/staging/App.app/Contents/Info.plist"));
        writeFile(m_work + QStringLiteral("/rw.dmg"));
        writeFile(m_mnt + QStringLiteral("/Volume.txt"));
        writeFile(m_test + QStringLiteral("/Volume.txt"));
    }
    QTemporaryDir m_root;
    QString m_work = m_root.filePath(QStringLiteral("Vantle-1"));
    QString m_mnt = m_work + QStringLiteral("/mnt");
    QString m_test = m_work + QStringLiteral("/test");
};

QStringList pathsOf(const QList<DMGBuilder::LeftBehind>& items) {
    QStringList paths;
    for (const DMGBuilder::LeftBehind& item : items)
        paths.append(item.path);
    return paths;
}

TEST_F(BuildCleanupTest, ForceDetachesWhatIsTrackedAndRemovesTheWorkFolderUnlessKept) {
    const struct {
        const char* rule;
        QStringList tracked;
        const char* ejectExits;
        bool keep;
        bool workRemains;
        bool volumesRemain;
    } cases[] = {
        {"a build that ran to its end", {}, "0", false, false, false},
        {"a failed or cancelled build with a mount left", {"mnt"}, "0", false, false, false},
        {"a failed build that keeps its folder", {"mnt"}, "0", true, true, false},
        {"ejects that fail never delete through the volumes", {"mnt", "test"}, "1", false, true, true},
        {"a kept folder with a volume still attached", {"test"}, "1", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        SetUp();
        FakeHdiutil hdiutil(QString::fromLatin1(c.ejectExits));
        MountTracker mounts;
        QList<QStringList> expectedRuns;
        for (const QString& name : c.tracked) {
            mounts.add(m_work + QLatin1Char('/') + name);
            expectedRuns.append({"detach", m_work + QLatin1Char('/') + name, "-force"});
        }

        const QList<DMGBuilder::LeftBehind> left = DMGBuilder::cleanup(m_work, mounts, c.keep);

        // A volume still attached is named, the folder kept on purpose is not.
        QStringList attached;
        for (const QString& name : c.tracked) {
            if (c.volumesRemain)
                attached.append(m_work + QLatin1Char('/') + name);
        }
        EXPECT_EQ(pathsOf(left), attached);
        for (const DMGBuilder::LeftBehind& item : left)
            EXPECT_EQ(item.logLine,
                      QStringLiteral("Could not eject the disk image attached at “%1”").arg(item.path));
        EXPECT_EQ(hdiutil.runs(), expectedRuns);
        EXPECT_EQ(mounts.all().size(), c.tracked.size()) << "the clean-up leaves the list alone";
        EXPECT_EQ(QFileInfo::exists(m_work), c.workRemains);
        EXPECT_EQ(QFileInfo::exists(m_work + QStringLiteral("/rw.dmg")), c.keep);
        EXPECT_EQ(QFileInfo::exists(m_work + QStringLiteral("/staging")), c.keep);
        for (const QString& name : c.tracked)
            EXPECT_EQ(QFileInfo::exists(m_work + QLatin1Char('/') + name + QStringLiteral("/Volume.txt")),
                      c.volumesRemain);
    }
}

TEST_F(BuildCleanupTest, AnEmptyMountPointWhoseEjectFailsGoesWithTheFolder) {
    // An attach cancelled before it mounted anything: the folder is tracked, but nothing is there.
    QDir(m_mnt).removeRecursively();
    QDir().mkpath(m_mnt);
    FakeHdiutil hdiutil(QStringLiteral("1"));
    MountTracker mounts;
    mounts.add(m_mnt);
    mounts.add(m_test);

    EXPECT_EQ(pathsOf(DMGBuilder::cleanup(m_work, mounts, false)), QStringList{m_test});

    EXPECT_FALSE(QFileInfo::exists(m_mnt));
    EXPECT_TRUE(QFileInfo::exists(m_test + QStringLiteral("/Volume.txt")));
    EXPECT_FALSE(QFileInfo::exists(m_work + QStringLiteral("/rw.dmg")));
}

// The copy of an app keeps its modes: folders without write permission (signed frameworks are
// often 0555), or without any, are ours and go with everything in them, as a user sees it.
TEST_F(BuildCleanupTest, ReadOnlyFoldersOfTheCopyGoWithWhatIsInThem) {
    const QString frameworks = m_work + QStringLiteral("/staging/App.app/Contents/Frameworks");
    const QString shut = frameworks + QStringLiteral("/Shut.framework");
    writeFile(frameworks + QStringLiteral("/Kit.framework/Kit"));
    writeFile(shut + QStringLiteral("/Shut"));
    ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(frameworks + QStringLiteral("/Kit.framework")).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(frameworks).constData(), 0555), 0);
    FakeHdiutil hdiutil;
    MountTracker mounts;
    QList<DMGBuilder::LeftBehind> failures;
    {
        const test::PermissionsBind permissions;
        if (!permissions.holds())
            GTEST_SKIP() << "the superuser's capabilities cannot be set aside here";
        failures = DMGBuilder::cleanup(m_work, mounts, false);
    }
    EXPECT_EQ(pathsOf(failures), QStringList());
    EXPECT_FALSE(QFileInfo::exists(m_work));
}

// Folders of another user (the copy could hold one when made by the superuser) keep their modes.
TEST_F(BuildCleanupTest, SaysWhatItCouldNotRemoveAndRemovesTheRest) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    const QString locked = m_work + QStringLiteral("/staging/Locked");
    const struct {
        const char* rule;
        mode_t mode;
        QString named; // the one item the clean-up reports
    } cases[] = {
        {"a folder it may not read", 0, locked},
        {"a folder it may not change keeps its file", 0555, locked + QStringLiteral("/Resource.tiff")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        SetUp();
        writeFile(locked + QStringLiteral("/Resource.tiff"));
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), c.mode), 0);
        ASSERT_EQ(::chown(QFile::encodeName(locked).constData(), kSomeoneElse, kSomeoneElse), 0);
        FakeHdiutil hdiutil;
        MountTracker mounts;
        QList<DMGBuilder::LeftBehind> failures;
        {
            const test::PermissionsBind permissions;
            if (!permissions.holds())
                GTEST_SKIP() << "the superuser's capabilities cannot be set aside here";
            failures = DMGBuilder::cleanup(m_work, mounts, false);
        }
        ::chown(QFile::encodeName(locked).constData(), 0, 0);
        ::chmod(QFile::encodeName(locked).constData(), 0700);

        ASSERT_EQ(pathsOf(failures), QStringList{c.named});
        EXPECT_TRUE(failures.first().logLine.contains(QStringLiteral("“%1”").arg(c.named)))
            << failures.first().logLine.toStdString();
        EXPECT_TRUE(failures.first().logLine.contains(QString::fromLocal8Bit(std::strerror(EACCES))));
        EXPECT_TRUE(QFileInfo::exists(locked + QStringLiteral("/Resource.tiff")));
        EXPECT_FALSE(QFileInfo::exists(m_work + QStringLiteral("/rw.dmg")));
        EXPECT_FALSE(QFileInfo::exists(m_work + QStringLiteral("/staging/App.app")));
        EXPECT_FALSE(QFileInfo::exists(m_mnt));
        QDir(m_work).removeRecursively();
    }
}

TEST_F(BuildCleanupTest, AMissingWorkFolderIsNoFailure) {
    FakeHdiutil hdiutil;
    MountTracker mounts;
    DMGBuilder::cleanup(m_root.filePath(QStringLiteral("never-made")), mounts, false);
    EXPECT_TRUE(hdiutil.runs().isEmpty());
}

TEST_F(BuildCleanupTest, AMountMadeByACancelledAttachIsStillForceDetached) {
    QDir(m_mnt).removeRecursively();
    // The fake mounts, then takes its time reporting: the build is cancelled meanwhile.
    FakeHdiutil hdiutil(QStringLiteral("0"), 30000);
    MountTracker mounts;
    CancellationToken cancellation;
    std::thread canceller([this, cancellation] {
        while (!QFileInfo::exists(m_mnt + QStringLiteral("/Volume.txt")))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancellation.cancel();
    });
    EXPECT_THROW(
        DMGBuilder::attach(m_work + QStringLiteral("/rw.dmg"), m_mnt, false, mounts, {}, cancellation),
        CancellationError);
    canceller.join();
    EXPECT_EQ(mounts.all(), QStringList{m_mnt});

    {
        FakeHdiutil ejecting;
        DMGBuilder::cleanup(m_work, mounts, false);
        const QStringList forcedDetach{"detach", m_mnt, "-force"};
        EXPECT_EQ(ejecting.runs(), QList<QStringList>{forcedDetach});
    }
    EXPECT_FALSE(QFileInfo::exists(m_work));
}

} // namespace
} // namespace vantle
