/*
 * Checks the records that say which disk image is attached at which mount point, in what state and
 * for which process. A record is claimed first, may then be marked attached or written back, is
 * looked up by its mount point and ends with a release or with the clearing of stale records. The
 * fixture keeps its registry in a temporary folder and makes real images and mount folders beside
 * it. Later tests kill the requesting process, fill the disk and race several threads to see which
 * claims are refused. The last one runs the hdiutil program, which has to find a record claimed
 * here through the standard registry.
 */
#include "Tools/hdiutil/AttachmentRegistry.h"

#include "Platform/ProcessOwner.h"
#include "Support/ScopedEnvironment.h"
#include "Support/SmallDisk.h"
#include "TestDisk.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vantle::hdiutil {
namespace {

using platform::udif::test::writeFile;

class Registry : public ::testing::Test {
protected:
    // Makes the item as well as its path: a name ending in .dmg becomes an empty file, any other
    // name a folder. Asking again for a mount folder keeps its contents, but asking again for an
    // image truncates it, or brings it back if it was removed.
    QString path(const QString& name) {
        const QString p = folder.filePath(name);
        if (!name.endsWith(QLatin1String(".dmg")))
            QDir().mkpath(p);
        else
            QFile(p).open(QIODevice::WriteOnly);
        // Claims, lookups and comparisons share the registry's own form of a path, so the tests
        // can compare paths as plain strings.
        return AttachmentRegistry::canonical(p);
    }
    // The owner is the test process, which stays alive, so these records do not look like
    // leftovers of a crashed attach. State and requester keep their defaults; a test that needs
    // another owner or requester sets it before the claim.
    Attachment attachment(const QString& image, const QString& mount, bool readOnly) {
        Attachment a;
        a.image = path(image);
        a.mountPoint = path(mount);
        a.readOnly = readOnly;
        a.ownerPID = QCoreApplication::applicationPid();
        return a;
    }
    // Declared before the registry, whose path is taken from it: members are built in this order
    // and destroyed in reverse.
    QTemporaryDir folder;
    AttachmentRegistry registry{folder.filePath(QStringLiteral("registry"))};
};

TEST_F(Registry, KeepsTwoImagesAttachedAtOnceApart) {
    registry.claim(attachment(QStringLiteral("a.dmg"), QStringLiteral("ma"), false));
    registry.claim(attachment(QStringLiteral("b.dmg"), QStringLiteral("mb"), true));
    // Only the first record is moved on. The second stays merely claimed, which is already enough
    // for find() to return it.
    registry.markAttached(path(QStringLiteral("ma")));

    const auto a = registry.find(path(QStringLiteral("ma")));
    const auto b = registry.find(path(QStringLiteral("mb")));
    // Both results are optionals and are dereferenced below, so the test has to end here if either
    // is empty.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->image, path(QStringLiteral("a.dmg")));
    EXPECT_EQ(a->state, Attachment::State::Attached);
    EXPECT_FALSE(a->readOnly);
    EXPECT_EQ(b->image, path(QStringLiteral("b.dmg")));
    EXPECT_TRUE(b->readOnly);

    registry.release(path(QStringLiteral("ma")));
    EXPECT_FALSE(registry.find(path(QStringLiteral("ma"))));
    EXPECT_TRUE(registry.find(path(QStringLiteral("mb"))));
}

TEST_F(Registry, RefusesWhatWouldMixTwoAttachments) {
    // Two claims stand before the refusals: a.dmg read/write at m1 and c.dmg read-only at m3. Each
    // row then clashes with one of them in one way: b.dmg is free but m1 is taken, while m2 and m4
    // are free but their images are in use in a way that excludes the new claim.
    registry.claim(attachment(QStringLiteral("a.dmg"), QStringLiteral("m1"), false));
    registry.claim(attachment(QStringLiteral("c.dmg"), QStringLiteral("m3"), true));
    const struct {
        const char* what;
        Attachment attachment;
    } refused[] = {
        {"the same mount point", attachment(QStringLiteral("b.dmg"), QStringLiteral("m1"), true)},
        {"an image attached read/write, again",
         attachment(QStringLiteral("a.dmg"), QStringLiteral("m2"), true)},
        {"an image attached read-only, now read/write",
         attachment(QStringLiteral("c.dmg"), QStringLiteral("m4"), false)},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_THROW(registry.claim(r.attachment), CommandError);
    }
    // Reading one image from two places is harmless.
    EXPECT_NO_THROW(registry.claim(attachment(QStringLiteral("c.dmg"), QStringLiteral("m5"), true)));
}

// An attach that crashed half-way leaves a record nobody owns; it must not block the next one.
TEST_F(Registry, ARecordLeftByADeadAttachYields) {
    QProcess finished;
    finished.start(QStringLiteral("true"));
    finished.waitForFinished();
    Attachment stale = attachment(QStringLiteral("a.dmg"), QStringLiteral("m"), false);
    // QProcess reports 0 as the process id once its program has ended, so the fallback number
    // becomes the owner in that case.
    stale.ownerPID = finished.processId() ? finished.processId() : 999999;
    if (stale.ownerPID == 0)
        stale.ownerPID = 999999;
    // The second claim asks for the same image read/write at the same mount point, so a living
    // owner would make it fail on both counts.
    registry.claim(stale);
    EXPECT_NO_THROW(registry.claim(attachment(QStringLiteral("a.dmg"), QStringLiteral("m"), false)));
}

// The application an attachment was made for was killed: its records are stale in every state.
// Those that hold nothing to keep are ended at once; a read/write one whose image remains keeps
// its record, its mount point and its image for a detach that writes it back.
TEST_F(Registry, RecordsWhoseRequesterIsGoneAreStaleWhateverTheirState) {
    QProcess engine; // stands in for the program that asks for the attachments, and is killed
    engine.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(engine.waitForStarted());
    // Taken while the process runs, since its identity can no longer be read once it is gone.
    const auto gone = platform::ProcessOwner::of(engine.processId());
    ASSERT_TRUE(gone.has_value());
    // Claims a record for the doomed process, moves it to the wanted state and puts one item in
    // the mount folder. That item later tells a folder that was cleared from one that was kept.
    const auto left = [&](const QString& image, const QString& mount, bool readOnly,
                          Attachment::State state) {
        Attachment a = attachment(image, mount, readOnly);
        // The owner is still the living test process, so only the death of the requester can make
        // the record stale.
        a.requester = *gone;
        registry.claim(a);
        if (state == Attachment::State::Attached)
            registry.markAttached(a.mountPoint);
        else if (state == Attachment::State::WrittenBack)
            registry.markWrittenBack(a.mountPoint);
        writeFile(a.mountPoint + QStringLiteral("/item"), "x");
        return a;
    };
    const Attachment readOnly =
        left(QStringLiteral("ro.dmg"), QStringLiteral("m-ro"), true, Attachment::State::Attached);
    const Attachment writtenBack =
        left(QStringLiteral("wb.dmg"), QStringLiteral("m-wb"), false, Attachment::State::WrittenBack);
    const Attachment keeps =
        left(QStringLiteral("rw.dmg"), QStringLiteral("m-rw"), false, Attachment::State::Attached);
    const Attachment imageGone =
        left(QStringLiteral("gone.dmg"), QStringLiteral("m-gone"), false, Attachment::State::Attached);
    // With its image gone there is nothing to write back to, so this read/write record counts
    // among those that can be ended. Calling path() for it again would recreate the image.
    QFile::remove(imageGone.image);
    // The control: its requester is the test process itself, so it must survive everything below.
    Attachment live = attachment(QStringLiteral("live.dmg"), QStringLiteral("m-live"), true);
    live.requester = platform::ProcessOwner::current();
    registry.claim(live);
    registry.markAttached(live.mountPoint);
    // None is stale while the requester lives, which ties the change seen below to the kill.
    for (const Attachment& a : {readOnly, writtenBack, keeps, imageGone})
        EXPECT_FALSE(registry.find(a.mountPoint)->isStale()) << a.mountPoint.toStdString();
    engine.kill();
    // Waiting also reaps the child. Until then a killed process keeps its entry in the process
    // table.
    engine.waitForFinished();

    for (const Attachment& a : {readOnly, writtenBack, keeps, imageGone})
        EXPECT_TRUE(registry.find(a.mountPoint)->isStale()) << a.mountPoint.toStdString();
    EXPECT_FALSE(registry.find(live.mountPoint)->isStale());

    const std::vector<Attachment> ended = registry.endStale();
    // Four records are stale but three are ended: the read-only one, the one written back and the
    // one whose image is gone. The fourth still holds changes that are nowhere else.
    EXPECT_EQ(ended.size(), 3u);
    for (const Attachment& a : {readOnly, writtenBack, imageGone}) {
        EXPECT_FALSE(registry.find(a.mountPoint)) << a.mountPoint.toStdString();
        EXPECT_TRUE(QDir(a.mountPoint).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
    ASSERT_TRUE(registry.find(keeps.mountPoint));
    EXPECT_TRUE(QFile::exists(keeps.mountPoint + QStringLiteral("/item")));
    EXPECT_TRUE(registry.find(live.mountPoint));

    // Claims, which drop the stale records in their way, leave this one alone.
    const struct {
        const char* what;
        Attachment attachment;
    } refused[] = {
        {"its image read/write", attachment(QStringLiteral("rw.dmg"), QStringLiteral("m-rw2"), false)},
        {"its image read-only", attachment(QStringLiteral("rw.dmg"), QStringLiteral("m-rw3"), true)},
        {"its mount point", attachment(QStringLiteral("other.dmg"), QStringLiteral("m-rw"), true)},
    };
    // The first two rows ask for the kept image at free mount points, the third for its mount
    // point with a free image. The message is checked too, because an ordinary refusal would not
    // tell the user that changes are waiting.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        try {
            registry.claim(r.attachment);
            ADD_FAILURE() << "claimed";
        } catch (const CommandError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String("never written back")))
                << error.message().toStdString();
        }
    }
    // The same image was refused a moment ago for its mount point alone, so with a free one it
    // must go through.
    EXPECT_NO_THROW(
        registry.claim(attachment(QStringLiteral("other.dmg"), QStringLiteral("m-other"), false)));
    const auto kept = registry.find(keeps.mountPoint);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->state, Attachment::State::Attached);
    EXPECT_TRUE(QFile::exists(keeps.mountPoint + QStringLiteral("/item")));
    // Once written back and released, its image is free again.
    registry.release(keeps.mountPoint);
    // This is the first refused row again, now accepted because the record that blocked it is
    // gone.
    EXPECT_NO_THROW(registry.claim(attachment(QStringLiteral("rw.dmg"), QStringLiteral("m-rw2"), false)));
}

// With no room left on its disk the registry cannot be locked or written: that is said at once,
// not after waiting for a lock nobody holds.
TEST_F(Registry, AFullDiskIsSaidAtOnce) {
    const QString disk = folder.filePath(QStringLiteral("small"));
    const test::SmallDisk small(disk, QStringLiteral("1m"));
    if (!small.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    AttachmentRegistry full(disk + QStringLiteral("/registry"));
    // The folder is made while there is still room, so that the claims below fail on the lock or
    // the record and not on a missing folder.
    QDir().mkpath(full.folder());
    QFile filler(disk + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(64 * 1024, 'f');
    // QFile buffers what it is given, so a write can seem to succeed on a full disk. The flush
    // after each block brings the error out and ends the loop.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    for (const bool readOnly : {true, false}) {
        try {
            // The image and the mount folder are made in the fixture's folder, outside the small
            // disk, so only the registry meets the lack of room.
            full.claim(attachment(QStringLiteral("a.dmg"), QStringLiteral("m"), readOnly));
            ADD_FAILURE() << "claimed on a full disk";
        } catch (const CommandError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String("is full"))) << error.message().toStdString();
        }
    }
}

TEST_F(Registry, ConcurrentClaimsOfOneMountPointLetExactlyOneWin) {
    const QString mount = path(QStringLiteral("shared"));
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        const QString image = path(QStringLiteral("i%1.dmg").arg(i));
        // The image is captured by value because the loop's variable is gone before the thread may
        // use it.
        threads.emplace_back([&, image] {
            // Each thread opens its own registry on the same folder, as separate processes would,
            // so the exclusion cannot come from a lock inside one shared object.
            AttachmentRegistry own(registry.folder());
            Attachment a;
            a.image = image;
            a.mountPoint = mount;
            // The owner of every claim is alive, so no thread may push the winner's record aside
            // as stale. The images differ, which leaves the mount point as the one thing they
            // compete for.
            a.ownerPID = QCoreApplication::applicationPid();
            try {
                own.claim(a);
                ++winners;
            } catch (const CommandError&) {
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(winners, 1);
}

// A read-only attachment that outlived its process is ended by "detach M -force".
TEST_F(Registry, DetachForceEndsAnAttachmentLeftBehind) {
    const QString stateHome = folder.filePath(QStringLiteral("state"));
    // Set before the standard registry is built and still in force when hdiutil runs, so that both
    // use the same records and the user's own are left alone.
    test::ScopedEnvironment state("XDG_STATE_HOME", stateHome);
    AttachmentRegistry standard;
    Attachment left = attachment(QStringLiteral("a.dmg"), QStringLiteral("mount"), true);
    standard.claim(left);
    standard.markAttached(left.mountPoint);
    QDir().mkpath(left.mountPoint + QStringLiteral("/App.app/Contents"));
    // Clearing the folder must remove the link itself and not follow it into the folder it names.
    QFile::link(QStringLiteral("/Applications"), left.mountPoint + QStringLiteral("/Applications"));
    // Without write permission on App.app an ordinary user cannot remove Contents from it, so the
    // detach has to deal with the permissions first.
    QFile::setPermissions(left.mountPoint + QStringLiteral("/App.app"), QFile::ReadOwner | QFile::ExeOwner);

    const auto result =
        platform::udif::test::run(platform::udif::test::toolPath(QStringLiteral("hdiutil")),
                                  {QStringLiteral("detach"), left.mountPoint, QStringLiteral("-force")});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(QDir(left.mountPoint).exists());
    // QDir lists a link whose target does not exist only when System is asked for, and
    // /Applications is usually missing here.
    EXPECT_TRUE(
        QDir(left.mountPoint).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    EXPECT_FALSE(standard.find(left.mountPoint));
    EXPECT_TRUE(QFile::exists(left.image));

    // The record went with the first detach, so a second one finds nothing to end and has to say
    // so in its exit status.
    const auto again = platform::udif::test::run(platform::udif::test::toolPath(QStringLiteral("hdiutil")),
                                                 {QStringLiteral("detach"), left.mountPoint});
    EXPECT_NE(again.status, 0);
}

} // namespace
} // namespace vantle::hdiutil
