// Preview files live in a folder per run, which goes when its run ends or, after a crash, at the
// next start; volumes attached from them go too. Run with our real hdiutil.
#include "Features/Exporting/PreviewFolder.h"

#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "Support/ScopedEnvironment.h"
#include "Tools/hdiutil/AttachmentRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

void writeFile(const QString& path, const QByteArray& bytes = "bytes") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A process that ends when asked, for a run that is alive and then gone.
class OwnerProcess {
public:
    OwnerProcess() {
        m_process.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
        m_process.waitForStarted();
        folderName = PreviewFolder::runFolderName(m_process.processId()).value_or(QString());
    }
    ~OwnerProcess() { end(); }
    qint64 pid() const { return m_process.processId(); }
    void end() {
        m_process.kill();
        m_process.waitForFinished();
    }
    QString folderName;

private:
    QProcess m_process;
};

class PreviewFolderTest : public ::testing::Test {
protected:
    QString previews() const { return PreviewFolder::base().value_or(QString()); }

    // A folder named as a run's in "Vantle Previews", with a preview image and a Quick Look picture.
    QString runFolder(const QString& name) const {
        const QString folder = previews() + QLatin1Char('/') + name;
        writeFile(folder + QStringLiteral("/Preview 1A2B3C Demo.dmg"));
        writeFile(folder + QStringLiteral("/Demo Preview.png"));
        return folder;
    }

    // A small read-only image made by our hdiutil, attached where the tool chooses; its mount point.
    QString attachedImage(const QString& image) const {
        const QString staging = m_work.filePath(QStringLiteral("staging"));
        writeFile(staging + QStringLiteral("/Read Me.txt"));
        ProcessRunner::runChecked(ToolPaths::kHdiutil,
                                  {"create", "-srcfolder", staging, "-volname", "Demo", "-fs", "HFS+",
                                   "-format", "UDRW", "-size", "8m", "-ov", image},
                                  {}, {});
        ProcessRunner::runChecked(ToolPaths::kHdiutil,
                                  {"attach", image, "-readonly", "-noverify", "-nobrowse"}, {}, {});
        for (const hdiutil::Attachment& attachment : hdiutil::AttachmentRegistry().all()) {
            if (attachment.image == QFileInfo(image).canonicalFilePath())
                return attachment.mountPoint;
        }
        return {};
    }

    QTemporaryDir m_work;
    test::ScopedEnvironment m_temporary{"TMPDIR", m_work.path()};
};

TEST_F(PreviewFolderTest, ThisRunsFolderGoesWithItsPreviewsWhenTheRunEnds) {
    const std::optional<QString> folder = PreviewFolder::ofThisRun();
    ASSERT_TRUE(folder);
    EXPECT_EQ(QFileInfo(*folder).path(), previews());
    EXPECT_EQ(QFileInfo(*folder).fileName(),
              PreviewFolder::runFolderName(QCoreApplication::applicationPid()));
    writeFile(*folder + QStringLiteral("/Preview 1A2B3C Demo.dmg"));
    writeFile(*folder + QStringLiteral("/Nested/Demo Preview.png"));
    QFile::setPermissions(*folder + QStringLiteral("/Nested"), QFile::ReadOwner | QFile::ExeOwner);

    EXPECT_TRUE(PreviewFolder::removeThisRun());
    EXPECT_FALSE(QFileInfo::exists(*folder));
    EXPECT_TRUE(QFileInfo(previews()).isDir());
}

TEST_F(PreviewFolderTest, OnlyFoldersOfRunsThatAreGoneAreRemoved) {
    OwnerProcess ended;
    ended.end();
    OwnerProcess running;
    ASSERT_FALSE(ended.folderName.isEmpty());
    ASSERT_FALSE(running.folderName.isEmpty());
    const QString thisRun = PreviewFolder::runFolderName(QCoreApplication::applicationPid()).value();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString boot = thisRun.section(QLatin1Char('-'), 2);
    const QString start = thisRun.section(QLatin1Char('-'), 1, 1);

    const struct {
        QString name;
        bool removed;
    } cases[] = {
        {ended.folderName, true},
        // This pid runs, but as another process than the one that made the folder.
        {QStringLiteral("Run %1-1-%2").arg(pid, boot), true},
        {QStringLiteral("Run %1-%2-00000000-0000-0000-0000-000000000000").arg(pid, start), true},
        {thisRun, false},
        {running.folderName, false},
        {QStringLiteral("Run 12x-1-%1").arg(boot), false},
        {QStringLiteral("Someone's Folder"), false},
    };
    for (const auto& row : cases)
        runFolder(row.name);
    // A file named as a run's folder is not one.
    const QString file = previews() + QStringLiteral("/Run 999999999-1-") + boot;
    writeFile(file);

    const QStringList removed = PreviewFolder::removeAbandonedRuns();
    for (const auto& row : cases) {
        const QString folder = previews() + QLatin1Char('/') + row.name;
        EXPECT_EQ(!QFileInfo::exists(folder), row.removed) << row.name.toStdString();
        EXPECT_EQ(removed.contains(folder), row.removed) << row.name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(file).isFile());
}

TEST_F(PreviewFolderTest, RemovalNeverFollowsASymbolicLink) {
    OwnerProcess ended;
    ended.end();
    const QString outside = m_work.filePath(QStringLiteral("Outside"));
    writeFile(outside + QStringLiteral("/Keep.txt"));
    const QString folder = runFolder(ended.folderName);
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/Link To Folder")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/Keep.txt"), folder + QStringLiteral("/Link To File")));
    // A link named as a dead run's folder is no run's folder.
    const QString boot = ended.folderName.section(QLatin1Char('-'), 2);
    const QString plantedRun = previews() + QStringLiteral("/Run 999999998-1-") + boot;
    ASSERT_TRUE(QFile::link(outside, plantedRun));
    // And this run's folder, made a link, is not entered when the run ends.
    const QString thisRun = previews() + QLatin1Char('/') +
                            PreviewFolder::runFolderName(QCoreApplication::applicationPid()).value();
    ASSERT_TRUE(QFile::link(outside, thisRun));

    PreviewFolder::removeAbandonedRuns();
    PreviewFolder::removeThisRun();

    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo(outside + QStringLiteral("/Keep.txt")).isFile());
    EXPECT_TRUE(QFileInfo(plantedRun).isSymLink());
}

// A tool that outlived its run and is still attaching an image of that run's folder reads the image:
// the folder stays until a later start, with the tool's record.
TEST_F(PreviewFolderTest, AGoneRunsFolderWhoseImageALiveToolStillAttachesStays) {
    OwnerProcess ended;
    const QString gone = runFolder(ended.folderName);
    ended.end();
    OwnerProcess tool;
    const QString mountPoint = m_work.filePath(QStringLiteral("Mount"));
    QDir().mkpath(mountPoint);
    hdiutil::AttachmentRegistry registry;
    hdiutil::Attachment attaching;
    attaching.image = QFileInfo(gone + QStringLiteral("/Preview 1A2B3C Demo.dmg")).canonicalFilePath();
    attaching.mountPoint = QFileInfo(mountPoint).canonicalFilePath();
    attaching.ownerPID = tool.pid();
    registry.claim(attaching);

    EXPECT_FALSE(PreviewFolder::removeAbandonedRuns().contains(gone));
    EXPECT_TRUE(QFileInfo::exists(gone + QStringLiteral("/Preview 1A2B3C Demo.dmg")));
    EXPECT_TRUE(registry.find(attaching.mountPoint));

    // Once the tool is gone too, the next start removes both.
    tool.end();
    EXPECT_TRUE(PreviewFolder::removeAbandonedRuns().contains(gone));
    EXPECT_FALSE(QFileInfo::exists(gone));
    registry.release(attaching.mountPoint);
}

TEST_F(PreviewFolderTest, VolumesAttachedFromAGoneRunsImagesAreDetached) {
    OwnerProcess ended;
    const QString gone = runFolder(ended.folderName);
    const QString goneVolume = attachedImage(gone + QStringLiteral("/Preview 1A2B3C Demo.dmg"));
    ended.end();
    const QString live = PreviewFolder::ofThisRun().value();
    const QString liveVolume = attachedImage(live + QStringLiteral("/Preview 4D5E6F Demo.dmg"));
    ASSERT_TRUE(QFileInfo::exists(goneVolume + QStringLiteral("/Read Me.txt")));
    ASSERT_TRUE(QFileInfo::exists(liveVolume + QStringLiteral("/Read Me.txt")));

    PreviewFolder::removeAbandonedRuns();

    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_FALSE(QFileInfo::exists(goneVolume)) << "the mount folder goes with the volume";
    EXPECT_FALSE(hdiutil::AttachmentRegistry().find(goneVolume));
    EXPECT_TRUE(QFileInfo::exists(liveVolume + QStringLiteral("/Read Me.txt")));
    ASSERT_TRUE(hdiutil::AttachmentRegistry().find(liveVolume));

    ProcessRunner::runChecked(ToolPaths::kHdiutil, {"detach", liveVolume}, {}, {});
    QDir().rmdir(liveVolume);
    PreviewFolder::removeThisRun();
}

} // namespace
} // namespace vantle
