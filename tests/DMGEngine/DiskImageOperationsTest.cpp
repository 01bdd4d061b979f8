/*
 * Exercises attaching and detaching of disk images and the custom-icon flag of a volume root. Most
 * cases put a scripted hdiutil in place: it takes a comma-separated list of exit codes, and its
 * recorded argument lists are then compared with the expected command lines. The fake has to exist
 * before the call under test, and a fresh one is made for each case so that runs don't mix. One
 * case works with the real tool and a small mounted disk, and the flag cases need a file system
 * that stores user attributes; both skip themselves where the machine can't provide this.
 */
#include "DMGEngine/DiskImageOperations.h"

#include "AppBundle/AppBundleFixture.h"
#include "DMGEngine/FakeTools.h"
#include "DMGEngine/MountTracker.h"
#include "DMGEngine/ProcessError.h"
#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "Platform/CancellationError.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/FileSystemError.h"
#include "Support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace vantle {
namespace {

using std::chrono::milliseconds;
using test::FakeHdiutil;

TEST(DiskImageOperations, AttachCreatesTheMountPointAndRunsTheFullCommandLine) {
    const struct {
        bool readOnly;
        bool mountPointExists;
        const char* lastArgument;
    } cases[] = {{true, false, "-readonly"}, {false, true, "-readwrite"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastArgument);
        FakeHdiutil hdiutil;
        QTemporaryDir work;
        // Two levels are missing when the case doesn't create them, so attach has to make the
        // parent folder as well as the mount point itself.
        const QString mountPoint = work.filePath(QStringLiteral("deep/mnt"));
        if (c.mountPointExists)
            QDir().mkpath(mountPoint);

        DMGBuilder::attach(work.filePath(QStringLiteral("rw.dmg")), mountPoint, c.readOnly, {},
                           CancellationToken());

        EXPECT_TRUE(QFileInfo(mountPoint).isDir());
        const QStringList expected{"attach",      work.filePath(QStringLiteral("rw.dmg")),
                                   "-mountpoint", mountPoint,
                                   "-nobrowse",   "-noautoopen",
                                   "-noverify",   "-owners",
                                   "on",          c.lastArgument};
        // Comparing the whole list of runs also proves that the tool ran just once, with no
        // further arguments and in this order.
        EXPECT_EQ(hdiutil.runs(), QList<QStringList>{expected});
    }
}

TEST(DiskImageOperations, AFailedAttachThrowsTheToolsErrorAndStaysTracked) {
    FakeHdiutil hdiutil(QStringLiteral("1"));
    QTemporaryDir work;
    const QString mountPoint = work.filePath(QStringLiteral("mnt"));
    MountTracker mounts;
    try {
        DMGBuilder::attach(work.filePath(QStringLiteral("rw.dmg")), mountPoint, false, mounts, {},
                           CancellationToken());
        // FAIL returns from the test, so the handler below is reached only by a thrown
        // ProcessError.
        FAIL() << "attach succeeded";
    } catch (const ProcessError& error) {
        EXPECT_EQ(error.tool(), QStringLiteral("hdiutil"));
        EXPECT_EQ(error.status(), 1);
        EXPECT_EQ(error.output(), QStringLiteral("hdiutil: attach failed - Resource busy\n"));
    }
    // It may have mounted something all the same; a force-detach of a free folder is harmless.
    EXPECT_EQ(mounts.all(), QStringList{mountPoint});
}

TEST(DiskImageOperations, AMountPointThatCannotBeMadeRunsNoTool) {
    FakeHdiutil hdiutil;
    QTemporaryDir work;
    // A plain file stands where the path needs a folder. That makes creating "file/mnt" fail for
    // every user, root included, which a folder without write permission would not.
    QFile blocker(work.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MountTracker mounts;

    EXPECT_THROW(DMGBuilder::attach(work.filePath(QStringLiteral("rw.dmg")),
                                    work.filePath(QStringLiteral("file/mnt")), false, mounts, {},
                                    CancellationToken()),
                 FileSystemError);
    EXPECT_TRUE(hdiutil.runs().isEmpty());
    // Unlike after a failed run of the tool, nothing is tracked here: no attach was tried, so
    // there is nothing a later cleanup would have to detach.
    EXPECT_TRUE(mounts.all().isEmpty());
}

// A forced detach ends the attachment even when it fails: a retry after it would only find
// nothing attached, and its error would hide why the changes were lost.
TEST(DiskImageOperations, DetachRetriesWithGrowingPausesAndStopsAfterTheForcedAttempt) {
    const struct {
        const char* exits;
        int runs;
        QList<int> pauses;
        std::optional<qint32> thrownStatus;
    } cases[] = {
        {"0", 1, {}, std::nullopt},
        {"1,0", 2, {600}, std::nullopt},
        {"1,1,1,0", 4, {600, 1200, 1800}, std::nullopt},
        {"1,1,1,7,0", 4, {600, 1200, 1800}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exits);
        FakeHdiutil hdiutil(QString::fromLatin1(c.exits));
        QList<int> pauses;
        // Takes the place of the real waiting, so the longest cases note 600 + 1200 + 1800 ms
        // instead of spending 3.6 s. Each pause is 600 ms longer than the one before.
        const auto recordPause = [&pauses](milliseconds wait, const CancellationToken&) {
            pauses.append(int(wait.count()));
        };

        // Stays empty when detach returns normally, so one comparison covers both whether it threw
        // and with which status.
        std::optional<qint32> thrownStatus;
        try {
            DMGBuilder::detach(QStringLiteral("/work/mnt"), {}, CancellationToken(), recordPause);
        } catch (const ProcessError& error) {
            thrownStatus = error.status();
        }

        EXPECT_EQ(thrownStatus, c.thrownStatus);
        EXPECT_EQ(pauses, c.pauses);
        const QList<QStringList> runs = hdiutil.runs();
        ASSERT_EQ(runs.size(), c.runs);
        for (int run = 0; run < runs.size(); ++run) {
            QStringList expected{"detach", "/work/mnt"};
            // Runs count from 0, so this is the fourth attempt, the first one with force after
            // three plain failures.
            if (run >= 3)
                expected.append(QStringLiteral("-force"));
            EXPECT_EQ(runs[run], expected) << "run " << run;
        }
    }
}

TEST(DiskImageOperations, CancellingDuringAPauseEndsTheDetachAtOnce) {
    FakeHdiutil hdiutil(QStringLiteral("1"));
    CancellationToken cancellation;
    // The thread gets its own copy of the token. Cancelling that copy has to reach the one passed
    // to detach, so the test relies on copies sharing their state.
    std::thread canceller([&hdiutil, cancellation] {
        while (hdiutil.runs().isEmpty())
            std::this_thread::sleep_for(milliseconds(10));
        // The run is recorded before the tool has necessarily ended. The extra 200 ms let it
        // finish, and still fall well inside the 600 ms pause.
        std::this_thread::sleep_for(milliseconds(200));
        cancellation.cancel();
    });
    // The real pause: 0.6 s after the first failure, during which the cancellation comes.
    EXPECT_THROW(DMGBuilder::detach(QStringLiteral("/work/mnt"), {}, cancellation), CancellationError);
    // A std::thread that is destroyed unjoined ends the program. The check above is an EXPECT, so
    // this line is reached even when it fails.
    canceller.join();
    EXPECT_EQ(hdiutil.runs().size(), 1);
}

// A read/write volume whose write-back finds its image's disk full, with our own hdiutil: every
// attempt fails for want of room, and the forced one ends the attachment. The build is told that
// reason and that the changes were discarded, not a later attempt's "is not attached".
TEST(DiskImageOperations, ADetachOntoAFullDiskSaysWhyTheChangesWereDiscarded) {
    QTemporaryDir work;
    const QString disk = work.filePath(QStringLiteral("small"));
    const test::SmallDisk small(disk, QStringLiteral("6m"));
    if (!small.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString source = work.filePath(QStringLiteral("source"));
    ASSERT_TRUE(
        test::writeFile(source + QStringLiteral("/Demo.app/Contents/MacOS/Demo"), QByteArray(200000, 'x')));
    const QString image = disk + QStringLiteral("/rw.dmg");
    ProcessRunner::runChecked(ToolPaths::kHdiutil,
                              {"create", "-srcfolder", source, "-volname", "Demo", "-fs", "HFS+", "-format",
                               "UDRW", "-size", "4m", image},
                              {}, CancellationToken());
    const QString mountPoint = work.filePath(QStringLiteral("mnt"));
    DMGBuilder::attach(image, mountPoint, false, {}, CancellationToken());
    QFile filler(disk + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(64 * 1024, 'f');
    // QFile buffers its writes, so write alone can report success on a full disk. The flush brings
    // the error out and ends the loop.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    // This write succeeds although the image's disk is full: the volume takes the change now, and
    // the lack of room shows only when detaching writes it back.
    ASSERT_TRUE(test::writeFile(mountPoint + QStringLiteral("/.DS_Store"), QByteArray(6148, 'd')));

    try {
        DMGBuilder::detach(mountPoint, {}, CancellationToken(),
                           [](milliseconds, const CancellationToken&) {});
        FAIL() << "detached onto a full disk";
    } catch (const ProcessError& error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("No space left on device")))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QLatin1String("changes discarded")))
            << error.message().toStdString();
    }
    // An empty folder shows that the volume is gone. Hidden has to be asked for, since QDir
    // otherwise passes over a leftover .DS_Store and would call the folder empty.
    EXPECT_TRUE(
        QDir(mountPoint).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

// Uses a temporary folder as the volume root. The probe attribute is set first and removed again,
// and a skip in SetUp keeps the test body from running where attributes can't be stored.
class CustomIconFlag : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::ExtendedAttributes::set(m_root.path(), QStringLiteral("probe"), "1"))
            GTEST_SKIP() << "this file system keeps no user attributes";
        platform::ExtendedAttributes::remove(m_root.path(), QStringLiteral("probe"));
    }
    QTemporaryDir m_root;
};

TEST_F(CustomIconFlag, SetsBit2OfByte8AndKeepsEverythingElse) {
    QByteArray existing(32, '\0');
    // Bytes 1 to 32 are all different and none is zero, so a cleared, moved or overwritten byte
    // would show in the comparison.
    for (int i = 0; i < 32; ++i)
        existing[i] = char(i + 1);
    // Byte 8 starts with its highest and lowest bits set. Adding 0x04 gives 0x81 | 0x04 = 0x85,
    // while a plain assignment would leave 0x04 and lose both.
    existing[8] = char(0x81);
    QByteArray flagged = existing;
    flagged[8] = char(0x85);
    QByteArray fresh(32, '\0');
    fresh[8] = 0x04;

    const struct {
        const char* rule;
        std::optional<QByteArray> before;
        QByteArray after;
    } cases[] = {{"no Finder information yet", std::nullopt, fresh},
                 {"other flags are kept", existing, flagged}};
    const QString finderInfo = QStringLiteral("com.apple.FinderInfo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Each case starts without the attribute, whatever the one before left behind, so their
        // order doesn't matter.
        platform::ExtendedAttributes::remove(m_root.path(), finderInfo);
        if (c.before) {
            ASSERT_TRUE(platform::ExtendedAttributes::set(m_root.path(), finderInfo, *c.before));
        }
        DMGBuilder::setCustomIconFlag(m_root.path());
        // The value read is an optional, and an empty one equals no byte array, so a missing
        // attribute fails here too.
        EXPECT_EQ(platform::ExtendedAttributes::get(m_root.path(), finderInfo), c.after);
    }
}

} // namespace
} // namespace vantle
