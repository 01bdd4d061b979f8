// A run killed in the middle of a build leaves its work folder (a copy of the app, its images, a
// volume attached inside); the next start or export removes it. Run with our real hdiutil.
#include "Features/Exporting/AbandonedWorkFolders.h"

#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "Features/Exporting/ExportSession.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "Platform/CanonicalPath.h"
#include "Platform/ProcessOwner.h"
#include "Platform/UserTemporaryFolder.h"
#include "Support/ScopedEnvironment.h"
#include "Tools/hdiutil/AttachmentRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace vantle {
namespace {

const QString kUUID = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");

void writeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("bytes");
}

class AbandonedWorkFoldersTest : public ::testing::Test {
protected:
    QString temporary() const {
        return platform::canonicalPath(platform::UserTemporaryFolder::path().value());
    }

    // A work folder as a build leaves it: the staging copy of the app, the read/write image.
    QString workFolder(const QString& name) const {
        const QString folder = temporary() + QLatin1Char('/') + name;
        writeFile(folder + QStringLiteral("/staging/Foo.app/Contents/Info.plist"));
        return folder;
    }

    // The work folder of a build of `run`'s process, or of this process.
    QString buildFolderOf(const QProcess& run) const {
        return workFolder(QStringLiteral("Vantle-") +
                          platform::ProcessOwner::of(run.processId()).value().stamp() + '-' + kUUID);
    }
    QString buildFolderOfThisRun() const {
        return workFolder(QStringLiteral("Vantle-") + platform::ProcessOwner::current().stamp() + '-' +
                          kUUID);
    }

    // The build's read/write image attached at work/mnt, as the build's mount step does.
    void attachInside(const QString& folder) const {
        ProcessRunner::runChecked(ToolPaths::kHdiutil,
                                  {"create", "-srcfolder", folder + "/staging", "-volname", "Foo", "-fs",
                                   "HFS+", "-format", "UDRW", "-size", "8m", "-ov", folder + "/rw.dmg"},
                                  {}, {});
        QDir().mkpath(folder + "/mnt");
        ProcessRunner::runChecked(ToolPaths::kHdiutil,
                                  {"attach", folder + "/rw.dmg", "-mountpoint", folder + "/mnt", "-nobrowse",
                                   "-noautoopen", "-noverify", "-owners", "on", "-readwrite"},
                                  {}, {});
    }

    QTemporaryDir m_work;
    test::ScopedEnvironment m_temporary{"TMPDIR", m_work.path()};
};

TEST_F(AbandonedWorkFoldersTest, ADeadBuildsFolderGoesWithItsVolumeAndOnlyIt) {
    QProcess owner;
    owner.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(owner.waitForStarted());
    const QString deadOwner = platform::ProcessOwner::of(owner.processId()).value().stamp();
    const QString dead = workFolder(QStringLiteral("Vantle-") + deadOwner + '-' + kUUID);
    attachInside(dead);
    owner.kill();
    owner.waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(dead + QStringLiteral("/mnt/Foo.app/Contents/Info.plist")));
    const QString live = buildFolderOfThisRun();
    const QString kept = workFolder(QStringLiteral("Vantle-") + kUUID);
    const QString notOurs = workFolder(QStringLiteral("Vantle-") + deadOwner + QStringLiteral("-other"));

    EXPECT_EQ(AbandonedWorkFolders::remove(), QStringList{dead});

    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_FALSE(hdiutil::AttachmentRegistry().find(dead + QStringLiteral("/mnt"))) << "its record goes too";
    for (const QString& stays : {live, kept, notOurs})
        EXPECT_TRUE(QFileInfo::exists(stays + QStringLiteral("/staging/Foo.app/Contents/Info.plist")))
            << qPrintable(stays);
}

// A validation killed while its volume is open leaves the volume attached at its mount folder
// itself; the next start detaches it and removes the folder and the record.
TEST_F(AbandonedWorkFoldersTest, ADeadValidationsVolumeGoesWithItsRecord) {
    QProcess owner;
    owner.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(owner.waitForStarted());
    const QString deadOwner = platform::ProcessOwner::of(owner.processId()).value().stamp();
    const QString image = workFolder(QStringLiteral("image"));
    const QString mount = temporary() + QStringLiteral("/Vantle-validate-") + deadOwner + '-' + kUUID;
    ProcessRunner::runChecked(ToolPaths::kHdiutil,
                              {"create", "-srcfolder", image + "/staging", "-volname", "Foo", "-fs", "HFS+",
                               "-format", "UDRW", "-size", "8m", "-ov", image + "/rw.dmg"},
                              {}, {});
    QDir().mkpath(mount);
    ProcessRunner::runChecked(ToolPaths::kHdiutil,
                              {"attach", image + "/rw.dmg", "-mountpoint", mount, "-nobrowse", "-noautoopen",
                               "-noverify", "-owners", "on", "-readonly"},
                              {}, {});
    owner.kill();
    owner.waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(mount + QStringLiteral("/Foo.app/Contents/Info.plist")));

    EXPECT_EQ(AbandonedWorkFolders::remove(), QStringList{mount});

    EXPECT_FALSE(QFileInfo::exists(mount));
    EXPECT_FALSE(hdiutil::AttachmentRegistry().find(mount));
}

// A tool that outlived its run and is still attaching writes into the folder: it stays until a
// later start finds the tool gone.
TEST_F(AbandonedWorkFoldersTest, AFolderWhereALiveToolStillAttachesStays) {
    QProcess owner;
    owner.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(owner.waitForStarted());
    const QString dead = buildFolderOf(owner);
    owner.kill();
    owner.waitForFinished();
    QProcess tool;
    tool.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(tool.waitForStarted());
    QDir().mkpath(dead + QStringLiteral("/mnt"));
    hdiutil::AttachmentRegistry registry;
    hdiutil::Attachment attaching;
    attaching.image = dead + QStringLiteral("/rw.dmg");
    attaching.mountPoint = dead + QStringLiteral("/mnt");
    attaching.ownerPID = tool.processId();
    registry.claim(attaching);

    EXPECT_EQ(AbandonedWorkFolders::remove(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(dead + QStringLiteral("/staging")));

    tool.kill();
    tool.waitForFinished();
    EXPECT_EQ(AbandonedWorkFolders::remove(), QStringList{dead});
    EXPECT_FALSE(registry.find(attaching.mountPoint));
    registry.release(attaching.mountPoint);
}

// An export clears the folders of builds whose run died before it builds, not only the next start
// does; never that of a build still running, in another window of this run or in another process.
TEST_F(AbandonedWorkFoldersTest, TheNextExportClearsTheFoldersOfDeadBuildsOnly) {
    QProcess gone;
    gone.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(gone.waitForStarted());
    const QString dead = buildFolderOf(gone);
    gone.kill();
    gone.waitForFinished();
    QProcess other;
    other.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(other.waitForStarted());
    const QString otherProcess = buildFolderOf(other);
    const QString otherWindow = buildFolderOfThisRun();

    std::atomic<bool> deadFolderAtBuild = true;
    BuildRequest request;
    request.outputURL = m_work.filePath(QStringLiteral("Out.dmg"));
    ExportSession session(request, ExportSession::Purpose::export_, {},
                          [&](const BuildRequest&, BuildEventStream&, const CancellationToken&) {
                              deadFolderAtBuild = QFileInfo::exists(dead);
                              return BuildResult();
                          });
    ASSERT_TRUE(test::waitUntil([&] { return session.finishedAt().has_value(); }));
    EXPECT_EQ(session.phase(), ExportSession::Phase::succeeded());

    EXPECT_FALSE(deadFolderAtBuild);
    for (const QString& stays : {otherProcess, otherWindow})
        EXPECT_TRUE(QFileInfo::exists(stays + QStringLiteral("/staging/Foo.app/Contents/Info.plist")))
            << qPrintable(stays);
    other.kill();
    other.waitForFinished();
}

} // namespace
} // namespace vantle
