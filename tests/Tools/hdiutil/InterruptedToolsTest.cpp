// Our hdiutil killed at chosen moments (strace stops it at the n-th call of a file-removing or
// renaming system call) and run again, as the engine's retry and a user would: the image stays
// whole, the outcome is reported as it happened, and nothing of the killed run stays behind.
// Also what a read-only attachment does with changes made in it, and how long an attachment
// lasts when the program that asked for it is gone.

#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/ProcessOwner.h"
#include "Support/ScopedEnvironment.h"
#include "Support/SmallDisk.h"
#include "TestDisk.h"
#include "Tools/hdiutil/AttachmentRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::hdiutil {
namespace {

using platform::udif::test::ProcessResult;
using platform::udif::test::readFile;
using platform::udif::test::writeFile;

// Each item's path and contents (or link target); folders as "folder". Modes are left out: a
// read-only attachment shows the same items without write permission.
using Contents = std::map<QString, QByteArray>;

Contents contentsOf(const QString& root) {
    Contents contents;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (relative.startsWith(QLatin1String(".vantle-volume")))
            continue;
        if (it.fileInfo().isSymLink())
            contents[relative] = "link " + QFile::encodeName(it.fileInfo().symLinkTarget());
        else if (it.fileInfo().isDir())
            contents[relative] = "folder";
        else
            contents[relative] = readFile(path);
    }
    return contents;
}

bool entirelyEmpty(const QString& folder) {
    return QDir(folder).exists() &&
           QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

QString hdiutilPath() {
    return platform::udif::test::toolPath(QStringLiteral("hdiutil"));
}

ProcessResult hdiutil(const QStringList& arguments) {
    return platform::udif::test::run(hdiutilPath(), arguments);
}

// hdiutil killed (SIGKILL) at the `when`-th call of one of `calls`.
ProcessResult hdiutilKilledAt(const QString& calls, int when, const QStringList& arguments) {
    return platform::udif::test::run(
        QStringLiteral("strace"),
        QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                    QStringLiteral("/dev/null"), QStringLiteral("-e"), QStringLiteral("trace=") + calls,
                    QStringLiteral("-e"),
                    QStringLiteral("inject=%1:signal=KILL:when=%2").arg(calls).arg(when), hdiutilPath()} +
            arguments);
}

// Makes an attachment look recorded before write-backs could happen in place: its detach then
// rewrites the whole volume through a work file beside the image.
void forgetPlacements(const QString& mount) {
    ASSERT_TRUE(platform::hfsplus::ExtractedVolume::load(mount));
    auto manifest = *platform::hfsplus::ExtractedVolume::load(mount); // a copy to change
    manifest.volume.allocationFile.reset();
    for (auto& [path, item] : manifest.items)
        item.placed.reset();
    manifest.save(mount);
}

// The hidden and temporary work files hdiutil makes.
QStringList workFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.detach.*"), QStringLiteral(".*.partial.*"),
                                   QStringLiteral(".*.disk.*"), QStringLiteral("vantle-attach-*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

class InterruptedTools : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
        staging = folder.filePath(QStringLiteral("staging"));
        QDir().mkpath(staging + QStringLiteral("/Demo.app/Contents/MacOS"));
        QDir().mkpath(staging + QStringLiteral("/.background"));
        writeFile(staging + QStringLiteral("/Demo.app/Contents/Info.plist"),
                  "<plist version=\"1.0\"><dict/></plist>\n");
        writeFile(staging + QStringLiteral("/Demo.app/Contents/MacOS/Demo"), QByteArray(300000, 'x'));
        writeFile(staging + QStringLiteral("/.background/background.png"), QByteArray(40000, 'b'));
        QFile::link(QStringLiteral("/Applications"), staging + QStringLiteral("/Applications"));
        temporary = folder.filePath(QStringLiteral("tmp"));
        QDir().mkpath(temporary);
        rw = folder.filePath(QStringLiteral("images/rw.dmg"));
        QDir().mkpath(QFileInfo(rw).path());
        mount = folder.filePath(QStringLiteral("mount"));
        QDir().mkpath(mount);
        const ProcessResult created = hdiutil({"create", "-srcfolder", staging, "-volname", "Demo", "-fs",
                                               "HFS+", "-format", "UDRW", "-size", "4m", "-ov", rw});
        ASSERT_EQ(created.status, 0) << created.err.toStdString();
    }

    static QStringList attachLine(const QString& image, const QString& at, bool readOnly) {
        return {"attach",      image,       "-mountpoint", at,   "-nobrowse",
                "-noautoopen", "-noverify", "-owners",     "on", readOnly ? "-readonly" : "-readwrite"};
    }
    void run(const QStringList& line) {
        const ProcessResult result = hdiutil(line);
        ASSERT_EQ(result.status, 0) << line.join(QLatin1Char(' ')).toStdString() << "\n"
                                    << result.err.toStdString();
    }
    // The image as independent readers and our own read-only attach see it.
    void expectWhole(const QString& image, const Contents& expected) {
        run({"verify", image});
        const ProcessResult tested =
            platform::udif::test::run(QStringLiteral("7zz"), {QStringLiteral("t"), image});
        EXPECT_EQ(tested.status, 0) << tested.out.toStdString();
        const QString check = folder.filePath(QStringLiteral("check"));
        QDir().mkpath(check);
        run(attachLine(image, check, true));
        EXPECT_EQ(contentsOf(check), expected);
        run({"detach", check});
    }

    QTemporaryDir folder;
    QString staging, temporary, rw, mount;
};

// The engine's write-back: a detach killed anywhere, while it writes the volume back, replaces
// the image or empties the folder, is finished by the next detach, which never writes back a
// folder the first one had begun to empty (".background" and ".DS_Store" went missing so).
TEST_F(InterruptedTools, ADetachKilledAnywhereIsFinishedByTheNextWithTheImageWhole) {
    test::ScopedEnvironment tmp("TMPDIR", temporary);
    const QString pristine = folder.filePath(QStringLiteral("pristine.dmg"));
    ASSERT_TRUE(QFile::copy(rw, pristine));
    const QString calls = QStringLiteral("unlink,unlinkat,rmdir,rename,renameat,renameat2");
    bool finishedUnkilled = false;
    for (int when = 1; when < 200 && !finishedUnkilled; ++when) {
        SCOPED_TRACE(when);
        QFile::remove(rw);
        ASSERT_TRUE(QFile::copy(pristine, rw));
        QFile::setPermissions(rw, QFile::ReadOwner | QFile::WriteOwner);
        run(attachLine(rw, mount, false));
        writeFile(mount + QStringLiteral("/.DS_Store"), QByteArray(6148, 'd'));
        writeFile(mount + QStringLiteral("/Demo.app/Contents/Info.plist"),
                  "<plist version=\"1.0\"><dict>changed</dict></plist>\n");
        const Contents expected = contentsOf(mount);

        const ProcessResult killed = hdiutilKilledAt(calls, when, {"detach", mount});
        finishedUnkilled = killed.status == 0;
        if (!finishedUnkilled) {
            // Killed once its record was gone (unlocking the registry), the first had ended the
            // attachment, and the second says so; killed before, the second finishes its work.
            const ProcessResult again = hdiutil({"detach", mount});
            if (again.status != 0)
                EXPECT_TRUE(again.err.contains("is not attached")) << again.err.toStdString();
            else
                EXPECT_TRUE(again.out.contains("ejected"));
        }
        EXPECT_TRUE(entirelyEmpty(mount));
        EXPECT_NE(hdiutil({"detach", mount}).status, 0); // no attachment left
        EXPECT_EQ(workFiles(QFileInfo(rw).path()), QStringList());
        expectWhole(rw, expected);
    }
    EXPECT_TRUE(finishedUnkilled);
}

// The write-back in place, killed before each of its writes (new blocks, bitmap, headers,
// the final bitmap) and hole punches: the image holds the old volume or the new one, whole,
// and the next detach ends with the folder's tree in it.
TEST_F(InterruptedTools, AnInPlaceWriteBackKilledAtAnyStepLeavesTheOldOrTheNewVolume) {
    test::ScopedEnvironment tmp("TMPDIR", temporary);
    const QString pristine = folder.filePath(QStringLiteral("pristine.dmg"));
    ASSERT_TRUE(QFile::copy(rw, pristine));
    const QString snapshot = folder.filePath(QStringLiteral("images/snapshot.dmg"));
    const QString check = folder.filePath(QStringLiteral("check"));
    QDir().mkpath(check);
    bool heldOld = false, heldNew = false;
    // strace counts the calls of each system call apart, so each is stopped at in turn.
    for (const QString& call : {QStringLiteral("pwrite64"), QStringLiteral("fallocate")}) {
        bool finishedUnkilled = false;
        for (int when = 1; when < 100 && !finishedUnkilled; ++when) {
            SCOPED_TRACE(call.toStdString() + " " + std::to_string(when));
            QFile::remove(rw);
            ASSERT_TRUE(QFile::copy(pristine, rw));
            QFile::setPermissions(rw, QFile::ReadOwner | QFile::WriteOwner);
            run(attachLine(rw, mount, false));
            const Contents before = contentsOf(mount);
            writeFile(mount + QStringLiteral("/.DS_Store"), QByteArray(6148, 'd'));
            writeFile(mount + QStringLiteral("/Demo.app/Contents/Info.plist"),
                      "<plist version=\"1.0\"><dict>changed</dict></plist>\n");
            ASSERT_TRUE(QDir(mount + QStringLiteral("/.background")).removeRecursively());
            const Contents expected = contentsOf(mount);

            struct stat image {};
            ASSERT_EQ(::stat(QFile::encodeName(rw).constData(), &image), 0);
            const ProcessResult killed = hdiutilKilledAt(call, when, {"detach", mount});
            finishedUnkilled = killed.status == 0;
            if (finishedUnkilled) {
                // Written in place: the image is still the same file.
                struct stat after {};
                ASSERT_EQ(::stat(QFile::encodeName(rw).constData(), &after), 0);
                EXPECT_EQ(after.st_ino, image.st_ino);
            } else {
                QFile::remove(snapshot);
                ASSERT_TRUE(QFile::copy(rw, snapshot));
                const ProcessResult tested =
                    platform::udif::test::run(QStringLiteral("7zz"), {QStringLiteral("t"), snapshot});
                EXPECT_EQ(tested.status, 0) << tested.out.toStdString();
                run(attachLine(snapshot, check, true));
                const Contents held = contentsOf(check);
                run({"detach", check});
                EXPECT_TRUE(held == before || held == expected);
                heldOld = heldOld || held == before;
                heldNew = heldNew || held == expected;
                // Killed once its record was gone, the first had ended the attachment.
                const ProcessResult again = hdiutil({"detach", mount});
                if (again.status != 0) {
                    EXPECT_TRUE(again.err.contains("is not attached")) << again.err.toStdString();
                }
            }
            EXPECT_TRUE(entirelyEmpty(mount));
            EXPECT_EQ(workFiles(QFileInfo(rw).path()), QStringList());
            expectWhole(rw, expected);
        }
        EXPECT_TRUE(finishedUnkilled);
    }
    EXPECT_TRUE(heldOld && heldNew);
}

// A killed convert leaves its partial output, a killed attach of a compressed image its expanded
// disk; the next run of the tool removes both, and only those of tools that are gone.
TEST_F(InterruptedTools, WorkFilesOfKilledRunsAreRemovedByTheNextRun) {
    test::ScopedEnvironment tmp("TMPDIR", temporary);
    // Expanded disks hold a whole volume: they go into the user's private temporary folder.
    const QString expanded = temporary + QStringLiteral("/vantle-%1").arg(::getuid());
    const QString images = QFileInfo(rw).path();
    const QString compressed = images + QStringLiteral("/final.dmg");
    // A write-back killed as it would replace the image leaves its full copy beside it; any next
    // run of the tool removes it, and the attachment stays, its image as it was.
    const QByteArray before = readFile(rw);
    run(attachLine(rw, mount, false));
    writeFile(mount + QStringLiteral("/.DS_Store"), QByteArray(6148, 'd'));
    forgetPlacements(mount);
    const ProcessResult detach =
        hdiutilKilledAt(QStringLiteral("rename,renameat,renameat2"), 1, {"detach", mount});
    ASSERT_NE(detach.status, 0);
    ASSERT_EQ(workFiles(images).size(), 1);
    EXPECT_TRUE(workFiles(images).first().contains(QLatin1String(".detach.")));
    run({"imageinfo", rw});
    EXPECT_EQ(workFiles(images), QStringList());
    EXPECT_EQ(readFile(rw), before);
    run({"detach", mount});
    // Killed at its last step, the rename of the finished output into place.
    const ProcessResult convert = hdiutilKilledAt(QStringLiteral("rename,renameat,renameat2"), 1,
                                                  {"convert", rw, "-format", "UDZO", "-o", compressed});
    ASSERT_NE(convert.status, 0);
    EXPECT_FALSE(QFile::exists(compressed));
    ASSERT_EQ(workFiles(images).size(), 1) << workFiles(images).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(workFiles(images).first().contains(QLatin1String(".partial.")));
    // The next run of the tool takes it, whatever that run writes and where.
    run({"imageinfo", rw});
    EXPECT_EQ(workFiles(images), QStringList());
    // The engine's retry writes the same output.
    run({"convert", rw, "-format", "UDZO", "-o", compressed});
    EXPECT_EQ(workFiles(images), QStringList());

    // Killed as it puts its first attachment record in place: the record's temporary file goes with
    // the next run too.
    const QDir records(hdiutil::AttachmentRegistry().folder());
    const auto unfinished = [&] {
        QStringList names = records.entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QStringLiteral(".lock"));
        return names.filter(QRegularExpression(QStringLiteral("^(?!.*\\.json$)")));
    };
    ASSERT_NE(
        hdiutilKilledAt(QStringLiteral("rename,renameat,renameat2"), 1, attachLine(rw, mount, true)).status,
        0);
    ASSERT_EQ(unfinished().size(), 1)
        << records.entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    run({"imageinfo", rw});
    EXPECT_EQ(unfinished(), QStringList());

    // Without the checksum check, a compressed image is read as it is extracted: killed while it
    // extracts (making the volume's symbolic link), it leaves no expanded disk.
    const ProcessResult unchecked =
        hdiutilKilledAt(QStringLiteral("symlink,symlinkat"), 1, attachLine(compressed, mount, true));
    ASSERT_NE(unchecked.status, 0);
    EXPECT_EQ(workFiles(expanded), QStringList());
    run({"detach", mount, "-force"});
    // With it, the image is expanded (and checked) first: killed while it then extracts.
    QStringList checking = attachLine(compressed, mount, true);
    checking.removeAll(QStringLiteral("-noverify"));
    const ProcessResult attach = hdiutilKilledAt(QStringLiteral("symlink,symlinkat"), 1, checking);
    ASSERT_NE(attach.status, 0);
    ASSERT_EQ(workFiles(expanded).size(), 1) << attach.err.toStdString();
    EXPECT_EQ(workFiles(temporary), QStringList());
    // A work file of a tool still running stays; one whose pid now belongs to a later process goes.
    platform::ProcessOwner earlier = platform::ProcessOwner::current();
    earlier.startTime -= 1;
    const QString live =
        expanded +
        QStringLiteral("/vantle-attach-%1-abcdef.raw").arg(platform::ProcessOwner::current().stamp());
    const QString reused = expanded + QStringLiteral("/vantle-attach-%1-abcdef.raw").arg(earlier.stamp());
    const QString foreign = expanded + QStringLiteral("/vantle-attach-abcdef.raw");
    for (const QString& path : {live, reused, foreign})
        writeFile(path, "x");
    run({"imageinfo", compressed});
    QStringList kept{QFileInfo(foreign).fileName(), QFileInfo(live).fileName()};
    kept.sort();
    EXPECT_EQ(workFiles(expanded), kept);
    // The half-extracted attachment of the killed attach is stale and yields.
    run(attachLine(compressed, mount, true));
    run({"detach", mount});
}

// On a Mac, writes into a read-only volume fail. Here its files and folders carry no write
// permission, and what is changed anyway (root ignores permissions) is said at detach, which
// still ends the attachment and leaves the image as it was.
TEST_F(InterruptedTools, AReadOnlyAttachmentTakesNoWritesAndDetachSaysWhatItDiscards) {
    const QByteArray before = readFile(rw);
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change);
        run(attachLine(rw, mount, true));
        QDirIterator it(mount, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        QStringList writable;
        struct stat status {};
        if (::lstat(QFile::encodeName(mount).constData(), &status) == 0 && (status.st_mode & 0222) != 0)
            writable << mount;
        while (it.hasNext()) {
            const QString path = it.next();
            if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISLNK(status.st_mode) &&
                (status.st_mode & 0222) != 0)
                writable << path;
        }
        EXPECT_EQ(writable, QStringList());
        if (change) {
            QFile::setPermissions(mount + QStringLiteral("/.background/background.png"),
                                  QFile::ReadOwner | QFile::WriteOwner);
            writeFile(mount + QStringLiteral("/.background/background.png"), "changed");
        }
        const ProcessResult detached = hdiutil({"detach", mount});
        EXPECT_EQ(detached.status, 0) << detached.err.toStdString();
        EXPECT_EQ(detached.err.contains("discarded"), change) << detached.err.toStdString();
        EXPECT_TRUE(entirelyEmpty(mount));
        EXPECT_TRUE(QFileInfo(mount).isWritable()); // ready for the next attach
        EXPECT_EQ(readFile(rw), before);
    }
}

// A compressed image attached onto a disk that fills up: the reason said is the full disk (a
// reason left over from an earlier call was said), and nothing stays attached or extracted.
TEST_F(InterruptedTools, AnAttachOntoAFullDiskSaysSoAndLeavesNothing) {
    const QString disk = folder.filePath(QStringLiteral("small"));
    const test::SmallDisk small(disk, QStringLiteral("1m"));
    if (!small.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString compressed = folder.filePath(QStringLiteral("images/final.dmg"));
    run({"convert", rw, "-format", "UDZO", "-o", compressed});
    writeFile(disk + QStringLiteral("/filler"), QByteArray(800 * 1024 + 4096 * 3, 'f'));
    const QString onDisk = disk + QStringLiteral("/mount");
    QDir().mkpath(onDisk);

    const ProcessResult attached = hdiutil(attachLine(compressed, onDisk, true));
    EXPECT_NE(attached.status, 0);
    EXPECT_TRUE(attached.err.contains(::strerror(ENOSPC))) << attached.err.toStdString();
    EXPECT_TRUE(entirelyEmpty(onDisk));
    EXPECT_NE(hdiutil({"detach", onDisk}).status, 0); // nothing attached
}

// A script or `sh -c` starts the attach and exits at once: the attachment is the user's and
// lasts until it is detached, whatever other runs of the tool happen meanwhile, as on a Mac.
TEST_F(InterruptedTools, AnAttachmentStartedFromAShellLastsUntilItIsDetached) {
    const QString ro = folder.filePath(QStringLiteral("images/ro.dmg"));
    ASSERT_TRUE(QFile::copy(rw, ro));
    const QString roMount = folder.filePath(QStringLiteral("ro-mount"));
    QDir().mkpath(roMount);
    const auto fromAShell = [&](const QStringList& line) {
        // Not the shell's last command, so the shell cannot become the tool by exec.
        const ProcessResult result = platform::udif::test::run(
            QStringLiteral("sh"),
            QStringList{QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\"; exit $?"), hdiutilPath()} +
                line);
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
    };
    fromAShell(attachLine(rw, mount, false));
    fromAShell(attachLine(ro, roMount, true));
    writeFile(mount + QStringLiteral("/.DS_Store"), QByteArray(6148, 'd'));
    writeFile(mount + QStringLiteral("/Demo.app/Contents/Info.plist"),
              "<plist version=\"1.0\"><dict>changed</dict></plist>\n");
    const Contents changed = contentsOf(mount);
    const Contents readOnly = contentsOf(roMount);
    ASSERT_FALSE(readOnly.empty());

    // Every run of the tool ends what is stale; another attach also claims.
    run({"imageinfo", rw});
    const QString other = folder.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    run(attachLine(ro, other, true));
    run({"detach", other});

    EXPECT_EQ(contentsOf(roMount), readOnly);
    run({"detach", roMount});
    EXPECT_EQ(contentsOf(mount), changed);
    run({"detach", mount});
    expectWhole(rw, changed);
}

// The application names itself to the tool; its attachments end with it. A name that is no
// stamp, or names a process already gone, is refused before anything is attached.
TEST_F(InterruptedTools, AnAttachmentMadeForTheApplicationEndsWithIt) {
    const QString variable = QLatin1String(platform::kApplicationOwnerVariable);
    QProcess application; // stands in for the application, and is killed
    application.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(application.waitForStarted());
    const auto owner = platform::ProcessOwner::of(application.processId());
    ASSERT_TRUE(owner);
    {
        test::ScopedEnvironment named(platform::kApplicationOwnerVariable, owner->stamp());
        run(attachLine(rw, mount, true));
    }
    run({"imageinfo", rw});
    EXPECT_FALSE(entirelyEmpty(mount)); // its application still runs
    application.kill();
    application.waitForFinished();
    run({"imageinfo", rw});
    EXPECT_TRUE(entirelyEmpty(mount));
    EXPECT_NE(hdiutil({"detach", mount}).status, 0);

    platform::ProcessOwner earlier = *owner;
    earlier.startTime -= 1;
    for (const QString& stamp : {QStringLiteral("12-abc"), owner->stamp(), earlier.stamp()}) {
        SCOPED_TRACE(stamp.toStdString());
        test::ScopedEnvironment named(platform::kApplicationOwnerVariable, stamp);
        const ProcessResult refused = hdiutil(attachLine(rw, mount, false));
        EXPECT_NE(refused.status, 0);
        EXPECT_TRUE(refused.err.contains(variable.toUtf8())) << refused.err.toStdString();
        EXPECT_TRUE(entirelyEmpty(mount));
    }
    EXPECT_NE(hdiutil({"detach", mount}).status, 0);
}

} // namespace
} // namespace vantle::hdiutil
