/*
 * Checks how requests for a signature report replace, cancel and drop one another while
 * inspections run on pool threads. A function stands in for the signing tools: it blocks on a
 * latch for kOld, so that a test can act while that inspection is under way, and answers at once
 * for other paths. Reports arrive through the event loop of the test's thread, so a test waits
 * with qWaitFor, or calls settle() before checking that something did not happen.
 */
#include "Services/SignatureInspection.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace vantle {
namespace {

using namespace std::chrono_literals;
using Target = SignatureReport::Target;

const QString kOld = QStringLiteral("/Applications/Old.app");
const QString kNew = QStringLiteral("/Applications/New.app");

// A report that names the file it was made for.
SignatureReport reportOf(const QString& path) {
    SignatureReport report = SignatureReport::empty(Target::app);
    report.isSigned = true;
    report.identifier = path;
    return report;
}

// Stands in for the signing tools. The inspection of kOld waits until `release` is cancelled (a
// token serves as a latch), and honours its own cancellation only when `honoursCancellation`;
// every other path is inspected at once.
struct SlowTools {
    CancellationToken release;
    bool honoursCancellation = true;
    // Atomic because workers write these while the test's thread polls them.
    std::atomic<bool> oldStarted = false;
    std::atomic<bool> oldSawCancellation = false;
    std::atomic<int> runs = 0;
    // Guards `threads`, which several workers may append to at once.
    std::mutex mutex;
    QList<QThread*> threads;

    SignatureInspection::Inspector inspector() {
        // Captures `this`, so the struct must outlive every worker that runs the function.
        return [this](const QString& path, Target, const CancellationToken& cancellation) {
            ++runs;
            {
                std::lock_guard lock(mutex);
                threads << QThread::currentThread();
            }
            if (path == kOld) {
                oldStarted = true;
                // When honoured, cancelling the inspection opens the latch itself; otherwise only
                // settle() does. The local keeps the subscription through the sleep below.
                const auto subscription = honoursCancellation
                                              ? cancellation.onCancel([this] { release.cancel(); })
                                              : CancellationToken::Subscription();
                // Returns as soon as the latch opens. The ten seconds only bound the wait if a
                // cancellation never comes.
                release.sleepFor(10s);
                // Read after the sleep, to catch a cancellation that came during it, even one that
                // was not honoured.
                oldSawCancellation = cancellation.isCancelled();
            }
            return reportOf(path);
        };
    }
};

class SignatureInspectionTest : public testing::Test {
protected:
    // With a single thread, a blocked inspection of kOld would keep the one for kNew from
    // starting.
    void SetUp() override { pool.setMaxThreadCount(4); }
    // Lets every worker end, then the GUI thread take in what they posted.
    void settle() {
        // The latch goes first, or waitForDone() could sit out the ten seconds. It stays open
        // afterwards, so a later inspection of kOld would not block.
        tools.release.cancel();
        pool.waitForDone();
        QCoreApplication::processEvents();
    }
    // Also runs when an ASSERT has ended the test early. Workers use `tools`, which is destroyed
    // before `pool`, so they must be finished by now.
    void TearDown() override { settle(); }

    QThreadPool pool;
    SlowTools tools;
};

TEST_F(SignatureInspectionTest, TheReportLandsOnTheGUIThreadFromAWorker) {
    SignatureInspection inspection(pool, tools.inspector());
    QSignalSpy changed(&inspection, &SignatureInspection::reportChanged);

    inspection.request(kNew, Target::app);
    // No race with the worker: even a finished report is taken in only by the event loop, which
    // has not run yet.
    EXPECT_EQ(inspection.report(), std::nullopt) << "never at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return inspection.report().has_value(); }, 5000));

    EXPECT_EQ(inspection.report(), reportOf(kNew));
    // The request itself sent no signal, as there was no earlier report to forget.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(tools.threads.value(0), QThread::currentThread());
}

TEST_F(SignatureInspectionTest, TheNewestRequestWinsOverAnOlderInspectionThatEndsLater) {
    tools.honoursCancellation = false; // the old one runs on to its end and posts its report
    SignatureInspection inspection(pool, tools.inspector());
    inspection.request(kOld, Target::app);
    // Without this wait the second request could come before the first inspection is running, and
    // there might be no late report to drop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools.oldStarted.load(); }, 5000));
    inspection.request(kNew, Target::app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inspection.report().has_value(); }, 5000));
    // Created after the new report has landed, so it counts only what the old one causes.
    QSignalSpy changed(&inspection, &SignatureInspection::reportChanged);

    settle();

    EXPECT_TRUE(tools.oldSawCancellation) << "asking for another file cancels the one under way";
    EXPECT_EQ(inspection.path(), kNew);
    EXPECT_EQ(inspection.report(), reportOf(kNew));
    EXPECT_EQ(changed.count(), 0) << "the old report, landing last, is dropped";
}

TEST_F(SignatureInspectionTest, ANewRequestForgetsTheEarlierReportAtOnce) {
    SignatureInspection inspection(pool, tools.inspector());
    inspection.request(kNew, Target::app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inspection.report().has_value(); }, 5000));
    QSignalSpy changed(&inspection, &SignatureInspection::reportChanged);

    inspection.request(kOld, Target::app);

    EXPECT_EQ(inspection.report(), std::nullopt) << "no report of another file stands in meanwhile";
    // The change from a report to none is signalled by itself; kOld is still blocked and cannot
    // have added to the count.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SignatureInspectionTest, CancellingStopsTheToolsAndDropsWhatTheyFoundSoFar) {
    SignatureInspection inspection(pool, tools.inspector());
    QSignalSpy changed(&inspection, &SignatureInspection::reportChanged);
    inspection.request(kOld, Target::app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools.oldStarted.load(); }, 5000));

    inspection.cancel();
    // settle() would not do here, because it opens the latch itself and would hide tools that were
    // never told to stop.
    pool.waitForDone(); // returns early only because the tools were told to stop
    QCoreApplication::processEvents();

    EXPECT_TRUE(tools.oldSawCancellation);
    EXPECT_EQ(inspection.report(), std::nullopt);
    EXPECT_EQ(inspection.path(), QString());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(SignatureInspectionTest, TheFileAskedForAgainIsNotInspectedAgain) {
    SignatureInspection inspection(pool, tools.inspector());
    inspection.request(kNew, Target::app);
    // The first report cannot have landed yet, as no events were processed. The third request
    // comes after it has, so both cases of a repeat are covered.
    inspection.request(kNew, Target::app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inspection.report().has_value(); }, 5000));
    inspection.request(kNew, Target::app);
    settle();
    EXPECT_EQ(tools.runs.load(), 1);
    EXPECT_EQ(inspection.report(), reportOf(kNew));

    inspection.request(kNew, Target::diskImage);
    settle();
    EXPECT_EQ(tools.runs.load(), 2) << "another target is another request";
}

// A window coming back asks again: the app may have been signed in a terminal meanwhile. The
// report shown stays until the new one lands.
TEST_F(SignatureInspectionTest, InspectingAgainRerunsTheToolsAndKeepsTheReportUntilTheNewOneLands) {
    SignatureInspection inspection(pool, tools.inspector());
    inspection.request(kNew, Target::app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inspection.report().has_value(); }, 5000));

    inspection.inspectAgain();
    EXPECT_EQ(inspection.report(), reportOf(kNew)) << "no flicker to none";
    settle();

    // A repeated request() for the same path would have left this at 1; inspectAgain() starts a
    // run regardless.
    EXPECT_EQ(tools.runs.load(), 2);
    EXPECT_EQ(inspection.report(), reportOf(kNew));
    EXPECT_EQ(inspection.path(), kNew);
}

TEST_F(SignatureInspectionTest, AnEmptyPathForgetsTheReportAndInspectsNothing) {
    SignatureInspection inspection(pool, tools.inspector());
    inspection.request(kNew, Target::app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inspection.report().has_value(); }, 5000));

    inspection.request(QString(), Target::app);
    settle();

    EXPECT_EQ(inspection.report(), std::nullopt);
    // Still the one run from the first request.
    EXPECT_EQ(tools.runs.load(), 1);
}

TEST_F(SignatureInspectionTest, AnInspectionGoneBeforeItsReportStopsTheToolsAndReceivesNothing) {
    auto inspection = std::make_unique<SignatureInspection>(pool, tools.inspector());
    inspection->request(kOld, Target::app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools.oldStarted.load(); }, 5000));

    inspection.reset();
    settle(); // the worker posts its report to an object that no longer exists

    // settle() opens the latch but does not touch the inspection's own token, so only the
    // destructor can have cancelled it.
    EXPECT_TRUE(tools.oldSawCancellation);
}

} // namespace
} // namespace vantle
