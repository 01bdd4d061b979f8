#include "Platform/ProcessOwner.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace vantle::platform {
namespace {

TEST(ProcessOwner, ThisProcessRunsAndAnEndedOneDoesNot) {
    const ProcessOwner self = ProcessOwner::current();
    EXPECT_EQ(self.pid, qint64(::getpid()));
    EXPECT_GT(self.startTime, 0u);
    EXPECT_TRUE(self.isRunning());
    EXPECT_EQ(ProcessOwner::of(self.pid), self);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    // A zombie is no owner any more: it has ended, only its parent has not looked yet.
    ::usleep(100 * 1000);
    EXPECT_FALSE(ProcessOwner::of(child).has_value());
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE((ProcessOwner{child, self.startTime}.isRunning()));
}

TEST(ProcessOwner, APidTakenByALaterProcessIsAnotherOwner) {
    ProcessOwner earlier = ProcessOwner::current();
    earlier.startTime -= 1;
    EXPECT_FALSE(earlier.isRunning());
}

TEST(ProcessOwner, StampsReadBackAndNothingElseReadsAsOne) {
    const ProcessOwner owner{4242, 987654321};
    EXPECT_EQ(owner.stamp(), QStringLiteral("4242-987654321"));
    EXPECT_EQ(ProcessOwner::fromStamp(owner.stamp()), owner);
    for (const char* text : {"", "4242", "4242-", "-5", "0-5", "42a-5", "4242-5-6", " 4242-5", "4242-5 "})
        EXPECT_FALSE(ProcessOwner::fromStamp(QString::fromLatin1(text)).has_value()) << text;
}

} // namespace
} // namespace vantle::platform
