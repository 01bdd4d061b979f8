#include "TestDisk.h"

#include "Support/ScopedEnvironment.h"

#include "Tools/hdiutil/AttachmentRegistry.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vantle::hdiutil {
namespace {

class Registry : public ::testing::Test {
protected:
    QString path(const QString& name) {
        const QString p = folder.filePath(name);
        if (!name.endsWith(QLatin1String(".dmg")))
            QDir().mkpath(p);
        else
            QFile(p).open(QIODevice::WriteOnly);
        return AttachmentRegistry::canonical(p);
    }
    Attachment attachment(const QString& image, const QString& mount, bool readOnly) {
        Attachment a;
        a.image = path(image);
        a.mountPoint = path(mount);
        a.readOnly = readOnly;
        a.ownerPid = QCoreApplication::applicationPid();
        return a;
    }
    QTemporaryDir folder;
    AttachmentRegistry registry{folder.filePath(QStringLiteral("registry"))};
};

TEST_F(Registry, KeepsTwoImagesAttachedAtOnceApart) {
    registry.claim(attachment(QStringLiteral("a.dmg"), QStringLiteral("ma"), false));
    registry.claim(attachment(QStringLiteral("b.dmg"), QStringLiteral("mb"), true));
    registry.markAttached(path(QStringLiteral("ma")));

    const auto a = registry.find(path(QStringLiteral("ma")));
    const auto b = registry.find(path(QStringLiteral("mb")));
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
    registry.claim(attachment(QStringLiteral("a.dmg"), QStringLiteral("m1"), false));
    registry.claim(attachment(QStringLiteral("c.dmg"), QStringLiteral("m3"), true));
    const struct {
        const char* what;
        Attachment attachment;
    } refused[] = {
        {"the same mount point", attachment(QStringLiteral("b.dmg"), QStringLiteral("m1"), true)},
        {"an image attached read/write, again", attachment(QStringLiteral("a.dmg"), QStringLiteral("m2"), true)},
        {"an image attached read-only, now read/write", attachment(QStringLiteral("c.dmg"), QStringLiteral("m4"), false)},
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
    stale.ownerPid = finished.processId() ? finished.processId() : 999999;
    if (stale.ownerPid == 0)
        stale.ownerPid = 999999;
    registry.claim(stale);
    EXPECT_NO_THROW(registry.claim(attachment(QStringLiteral("a.dmg"), QStringLiteral("m"), false)));
}

TEST_F(Registry, ConcurrentClaimsOfOneMountPointLetExactlyOneWin) {
    const QString mount = path(QStringLiteral("shared"));
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        const QString image = path(QStringLiteral("i%1.dmg").arg(i));
        threads.emplace_back([&, image] {
            AttachmentRegistry own(registry.folder());
            Attachment a;
            a.image = image;
            a.mountPoint = mount;
            a.ownerPid = QCoreApplication::applicationPid();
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
    test::ScopedEnvironment state("XDG_STATE_HOME", stateHome);
    AttachmentRegistry standard;
    Attachment left = attachment(QStringLiteral("a.dmg"), QStringLiteral("mount"), true);
    standard.claim(left);
    standard.markAttached(left.mountPoint);
    QDir().mkpath(left.mountPoint + QStringLiteral("/App.app/Contents"));
    QFile::link(QStringLiteral("/Applications"), left.mountPoint + QStringLiteral("/Applications"));
    QFile::setPermissions(left.mountPoint + QStringLiteral("/App.app"), QFile::ReadOwner | QFile::ExeOwner);

    const auto result = platform::udif::test::run(platform::udif::test::toolPath(QStringLiteral("hdiutil")),
                                                   {QStringLiteral("detach"), left.mountPoint, QStringLiteral("-force")});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(QDir(left.mountPoint).exists());
    EXPECT_TRUE(QDir(left.mountPoint).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    EXPECT_FALSE(standard.find(left.mountPoint));
    EXPECT_TRUE(QFile::exists(left.image));

    const auto again = platform::udif::test::run(platform::udif::test::toolPath(QStringLiteral("hdiutil")),
                                                  {QStringLiteral("detach"), left.mountPoint});
    EXPECT_NE(again.status, 0);
}

} // namespace
} // namespace vantle::hdiutil
