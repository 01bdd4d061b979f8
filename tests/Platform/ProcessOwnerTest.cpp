#include "Platform/ProcessOwner.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantle::platform {
namespace {

const QString kBoot = QStringLiteral("0123abcd-4567-89ab-cdef-0123456789ab");
const QString kOtherBoot = QStringLiteral("fedcba98-7654-3210-fedc-ba9876543210");

TEST(ProcessOwner, ThisProcessRunsAndAnEndedOneDoesNot) {
    const ProcessOwner self = ProcessOwner::current();
    EXPECT_EQ(self.pid, qint64(::getpid()));
    EXPECT_GT(self.startTime, 0u);
    EXPECT_FALSE(self.bootID.isEmpty());
    EXPECT_TRUE(self.isRunning());
    EXPECT_EQ(ProcessOwner::of(self.pid), self);
    EXPECT_FALSE(ProcessOwner::isGone(self.stamp()));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    // A zombie is no owner any more: it has ended, only its parent has not looked yet.
    ::usleep(100 * 1000);
    EXPECT_FALSE(ProcessOwner::of(child).has_value());
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE((ProcessOwner{child, self.startTime, self.bootID}.isRunning()));
}

// The answer for this process is kept, but a forked child is another process and must not stamp
// its files with its parent's name (they would outlive it as the parent's).
TEST(ProcessOwner, AForkedChildIsItsOwnOwner) {
    const ProcessOwner parent = ProcessOwner::current();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const ProcessOwner own = ProcessOwner::current();
        ::_exit(own.pid == qint64(::getpid()) && own != parent && own.isRunning() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ProcessOwner::current(), parent);
}

TEST(ProcessOwner, ARunningProcessIsNotGoneAndOneThatEndedIs) {
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const std::optional<ProcessOwner> owner = ProcessOwner::of(sleeper.processId());
    ASSERT_TRUE(owner.has_value());
    EXPECT_FALSE(ProcessOwner::isGone(owner->stamp()));
    sleeper.kill();
    ASSERT_TRUE(sleeper.waitForFinished());
    EXPECT_TRUE(ProcessOwner::isGone(owner->stamp()));
}

// A pid taken by a later process starts later; after a reboot start times count from zero again.
TEST(ProcessOwner, ALaterProcessOrAnotherBootIsAnotherOwner) {
    ProcessOwner earlier = ProcessOwner::current();
    earlier.startTime -= 1;
    EXPECT_FALSE(earlier.isRunning());
    EXPECT_TRUE(ProcessOwner::isGone(earlier.stamp()));

    ProcessOwner otherBoot = ProcessOwner::current();
    otherBoot.bootID = otherBoot.bootID == kBoot ? kOtherBoot : kBoot;
    EXPECT_FALSE(otherBoot.isRunning());
    EXPECT_TRUE(ProcessOwner::isGone(otherBoot.stamp()));
}

TEST(ProcessOwner, StampsReadBackAndNothingElseReadsAsOne) {
    const ProcessOwner owner{4242, 987654321, kBoot};
    EXPECT_EQ(owner.stamp(), QStringLiteral("4242-987654321-") + kBoot);
    EXPECT_EQ(ProcessOwner::fromStamp(owner.stamp()), owner);
    const QStringList notStamps{QString(),
                                QStringLiteral("4242"),
                                QStringLiteral("4242-5"),
                                QStringLiteral("4242-5-"),
                                QStringLiteral("0-5-") + kBoot,
                                QStringLiteral("42a-5-") + kBoot,
                                QStringLiteral(" 4242-5-") + kBoot,
                                QStringLiteral("4242-5-") + kBoot + QStringLiteral("/.."),
                                QStringLiteral("4242-5-") + kBoot.toUpper()};
    for (const QString& text : notStamps) {
        EXPECT_FALSE(ProcessOwner::fromStamp(text).has_value()) << text.toStdString();
        EXPECT_FALSE(ProcessOwner::isGone(text)) << text.toStdString();
    }
}

} // namespace
} // namespace vantle::platform
