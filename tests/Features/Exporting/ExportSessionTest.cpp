/*
 * Pins how a session turns a build's events into the state that views read, and how a run ends. A
 * scripted build takes the engine's place: allowNext releases one event or the ending, allowAll
 * releases the rest, and the test then polls the session with waitUntil, because events arrive
 * some time after their release. A table of events and expected states is run once for each
 * ending. The other tests cover planned steps, change signals, what listeners see at the end,
 * deletion during a build, cancelling and quitting. The last ones also use the process-wide lists
 * of running builds and busy files, so a build left over from one test would disturb another.
 */
#include "Features/Exporting/ExportSession.h"

#include "Features/Exporting/RunningBuilds.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "Services/BusyDiskImages.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vantle {
namespace {

using test::ScriptedBuild;
using test::waitUntil;
using Ending = ScriptedBuild::Ending;
using Phase = ExportSession::Phase;

// Fed in as progress values. The session has to treat anything that is not finite as
// indeterminate, or the overall share would stop being a usable number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What the views read of a session after an event.
struct Snapshot {
    // A fresh session is already in prepare, before the build has announced a step.
    BuildStep step = BuildStep::prepare;
    std::set<BuildStep> completed;
    std::set<BuildStep> skipped;
    std::optional<double> progress;
    std::optional<double> overall;
    QStringList log;

    // The order of the values must match the order of the fields above, since this is aggregate
    // initialization.
    static Snapshot of(const ExportSession& session) {
        return {session.step(),     session.completed(),       session.skipped(),
                session.progress(), session.overallFraction(), session.log()};
    }

    // The shares are compared with a tolerance, as 3.5 / 11 may differ in its last bits depending
    // on how it was computed. An absent value equals only another absent one. A NaN that got into
    // the session would match nothing, because comparisons with NaN are false, so the row would
    // fail.
    bool operator==(const Snapshot& other) const {
        const auto near = [](std::optional<double> a, std::optional<double> b) {
            return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 1e-12);
        };
        return step == other.step && completed == other.completed && skipped == other.skipped &&
               near(progress, other.progress) && near(overall, other.overall) && log == other.log;
    }
};

std::string describe(const Snapshot& s) {
    std::string text = "step " + std::to_string(rawValue(s.step)) + ", completed {";
    for (BuildStep step : s.completed)
        text += std::to_string(rawValue(step)) + " ";
    text += "}, skipped {";
    for (BuildStep step : s.skipped)
        text += std::to_string(rawValue(step)) + " ";
    text += "}, progress " + (s.progress ? std::to_string(*s.progress) : std::string("none"));
    text += ", overall " + (s.overall ? std::to_string(*s.overall) : std::string("none"));
    text += ", log [" + s.log.join(u'|').toStdString() + "]";
    return text;
}

// An event and the state it must leave behind. The overall share is the number of planned steps
// before the current one plus its progress, divided by the number of planned steps; indeterminate
// progress counts as zero. It goes by position, not by completed steps: createImage is fourth in
// the plan, so at 0.5 the share is (3 + 0.5) / 11, though background was jumped over and only two
// steps are completed.
struct Row {
    BuildEvent event;
    Snapshot expected;
};

using enum BuildStep;

// Eleven planned steps; every row is the state after its event.
const std::vector<Row> kRows = {
    {BuildEvent::step(prepare), {prepare, {}, {}, std::nullopt, 0.0, {}}},
    {BuildEvent::log("Starting"), {prepare, {}, {}, std::nullopt, 0.0, {"Starting"}}},
    {BuildEvent::progress(0.5), {prepare, {}, {}, 0.5, 0.5 / 11, {"Starting"}}},
    {BuildEvent::step(copyApp), {copyApp, {prepare}, {}, std::nullopt, 1.0 / 11, {"Starting"}}},
    {BuildEvent::progress(kNaN), {copyApp, {prepare}, {}, std::nullopt, 1.0 / 11, {"Starting"}}},
    {BuildEvent::progress(1.7), {copyApp, {prepare}, {}, 1.0, 2.0 / 11, {"Starting"}}},
    // The current step again: nothing completes, the progress becomes indeterminate.
    {BuildEvent::step(copyApp), {copyApp, {prepare}, {}, std::nullopt, 1.0 / 11, {"Starting"}}},
    {BuildEvent::progress(-0.25), {copyApp, {prepare}, {}, 0.0, 1.0 / 11, {"Starting"}}},
    {BuildEvent::step(createImage),
     {createImage, {prepare, copyApp}, {}, std::nullopt, 3.0 / 11, {"Starting"}}},
    {BuildEvent::progress(0.5), {createImage, {prepare, copyApp}, {}, 0.5, 3.5 / 11, {"Starting"}}},
    {BuildEvent::skipped(verify), {createImage, {prepare, copyApp}, {verify}, 0.5, 3.5 / 11, {"Starting"}}},
    {BuildEvent::log("Half"),
     {createImage, {prepare, copyApp}, {verify}, 0.5, 3.5 / 11, {"Starting", "Half"}}},
    {BuildEvent::progress(kInfinity),
     {createImage, {prepare, copyApp}, {verify}, std::nullopt, 3.0 / 11, {"Starting", "Half"}}},
    {BuildEvent::progress(0.25),
     {createImage, {prepare, copyApp}, {verify}, 0.25, 3.25 / 11, {"Starting", "Half"}}},
};

std::vector<BuildEvent> eventsOf(const std::vector<Row>& rows) {
    std::vector<BuildEvent> events;
    for (const Row& row : rows)
        events.push_back(row.event);
    return events;
}

// The default settings have to plan eleven steps, or the shares in the table would not hold. The
// space in the default path shows that the file name comes through unescaped.
BuildRequest requestFor(const QString& output = QStringLiteral("/somewhere/Out Put.dmg")) {
    BuildRequest request;
    request.outputURL = output;
    return request;
}

// Values that differ from a default result, so that a test can tell this one was passed on and not
// built anew.
BuildResult someResult() {
    BuildResult result;
    result.outputURL = QStringLiteral("/somewhere/Out Put.dmg");
    result.byteSize = 1234;
    result.checksumVerified = true;
    result.duration = 2.5;
    return result;
}

class ExportSessionEvents : public ::testing::TestWithParam<Ending> {};

// Releases one event at a time and waits for its row, so a failure names the event that broke the
// state. Only after the last row is the ending released and its own effect on the state checked.
TEST_P(ExportSessionEvents, AppliesEveryEventInOrderAndRecordsTheEnd) {
    ScriptedBuild build(eventsOf(kRows), GetParam(), someResult());
    std::optional<BuildResult> handed;
    ExportSession session(
        requestFor(), ExportSession::Purpose::export_, [&](const BuildResult& result) { handed = result; },
        build.function());
    EXPECT_EQ(session.fileName(), QStringLiteral("Out Put.dmg"));
    EXPECT_EQ(session.plannedSteps().size(), 11u);

    for (size_t i = 0; i < kRows.size(); ++i) {
        build.allowNext();
        // Polls for the expected state instead of reading it once, since the released event may
        // not have reached the session yet.
        const bool reached = waitUntil([&] { return Snapshot::of(session) == kRows[i].expected; });
        ASSERT_TRUE(reached) << "after event " << i << ": " << describe(Snapshot::of(session))
                             << "\nexpected " << describe(kRows[i].expected);
        EXPECT_EQ(session.phase(), Phase::running());
    }
    // The cancellation is requested before the final release, so the script finds it when it gets
    // to its ending.
    if (GetParam() == Ending::waitForCancel)
        session.cancel();
    build.allowNext();
    ASSERT_TRUE(waitUntil([&] { return session.finishedAt().has_value(); }));

    // The starting point for the checks below: failure and cancellation leave the step and the
    // progress as they were, while success overwrites the progress.
    const Snapshot last = kRows.back().expected;
    switch (GetParam()) {
    case Ending::succeed: {
        EXPECT_EQ(session.phase(), Phase::succeeded());
        ASSERT_TRUE(session.result());
        EXPECT_EQ(session.result()->byteSize, 1234);
        // Success completes the whole plan, including background, which was never announced, and
        // verify, which was reported as skipped.
        const std::vector<BuildStep>& planned = session.plannedSteps();
        EXPECT_EQ(session.completed(), std::set<BuildStep>(planned.begin(), planned.end()));
        EXPECT_EQ(session.progress(), 1.0);
        EXPECT_EQ(session.overallFraction(), 1.0);
        // finishedAt may be visible before the handler has run, so its call needs a wait of its
        // own.
        ASSERT_TRUE(waitUntil([&] { return handed.has_value(); }));
        EXPECT_EQ(handed->outputURL, someResult().outputURL);
        break;
    }
    case Ending::fail:
        EXPECT_EQ(session.phase(), Phase::failed(BuildError::sameNames().message()));
        EXPECT_FALSE(session.result());
        // A failure adds nothing to the log and keeps the progress at 0.25, so the whole snapshot
        // still equals the last row.
        EXPECT_EQ(Snapshot::of(session), last) << describe(Snapshot::of(session));
        break;
    case Ending::waitForCancel:
        EXPECT_EQ(session.phase(), Phase::cancelled());
        EXPECT_FALSE(session.result());
        // The engine's closing line makes the log differ from the last row, so step and progress
        // are compared one by one instead of the whole snapshot.
        EXPECT_EQ(session.log().back(), QStringLiteral("Canceled by user"));
        EXPECT_EQ(session.step(), last.step);
        EXPECT_EQ(session.progress(), last.progress);
        break;
    }
    // Calls still queued are delivered first; without that, a handler that was wrongly scheduled
    // could go unnoticed.
    if (GetParam() != Ending::succeed) {
        // The success handler never runs for a run that did not succeed.
        QCoreApplication::processEvents();
        EXPECT_FALSE(handed);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, ExportSessionEvents,
                         ::testing::Values(Ending::succeed, Ending::fail, Ending::waitForCancel),
                         [](const auto& info) {
                             switch (info.param) {
                             case Ending::succeed:
                                 return std::string("Success");
                             case Ending::fail:
                                 return std::string("Failure");
                             case Ending::waitForCancel:
                                 return std::string("Cancellation");
                             }
                             // Reached by none of the three endings; it gives the lambda a return
                             // value on the path after the switch.
                             return std::string();
                         });

// Goes through the twelve combinations of format, checksum and mount test. Eight steps are common
// to them and finish is always last, so the plan has nine steps with both checks left out and
// eleven with both in it.
TEST(ExportSession, PlansTheStepsTheSettingsAskFor) {
    for (const ImageFormatOption format :
         {ImageFormatOption::compressed, ImageFormatOption::readOnly, ImageFormatOption::readWrite}) {
        for (const bool verifyChecksum : {false, true}) {
            for (const bool mountTest : {false, true}) {
                ExportSettings settings;
                settings.imageFormat = format;
                settings.verifyChecksum = verifyChecksum;
                settings.mountTest = mountTest;
                std::vector<BuildStep> expected{prepare, copyApp,      background, createImage,
                                                mount,   finderLayout, detach,     convert};
                // A read/write image gets no verify step, even when the settings ask for the
                // checksum.
                if (verifyChecksum && format != ImageFormatOption::readWrite)
                    expected.push_back(verify);
                // The enumerator is qualified because the loop variable mountTest hides the
                // imported name here.
                if (mountTest)
                    expected.push_back(BuildStep::mountTest);
                expected.push_back(finish);
                EXPECT_EQ(ExportSession::stepsPlannedFor(settings), expected)
                    << rawValue(format).toStdString() << " verify " << verifyChecksum << " mount test "
                    << mountTest;
            }
        }
    }
}

// The share is computed from the step's place in the plan. A step without a place still becomes
// the current one, but the share is then absent rather than zero or a guess.
TEST(ExportSession, AVerifyStepThatIsNotPlannedHasNoOverallFraction) {
    BuildRequest request = requestFor();
    request.project.export_.imageFormat = ImageFormatOption::readWrite;
    ScriptedBuild build({BuildEvent::step(verify)}, Ending::waitForCancel);
    ExportSession session(request, ExportSession::Purpose::export_, {}, build.function());
    build.allowNext();
    ASSERT_TRUE(waitUntil([&] { return session.step() == verify; }));
    EXPECT_EQ(session.overallFraction(), std::nullopt);
    session.cancel();
    build.allowNext();
    ASSERT_TRUE(waitUntil([&] { return session.phase() == Phase::cancelled(); }));
}

// Each setter compares before it announces, so views are not refreshed for a value they already
// show. The log line closes the script: once it has arrived, the events before it have been
// applied and the counts are final.
TEST(ExportSession, EqualWritesAnnounceNothing) {
    ScriptedBuild build({BuildEvent::step(prepare), BuildEvent::progress(0.5), BuildEvent::progress(0.5),
                         BuildEvent::progress(kNaN), BuildEvent::progress(std::nullopt),
                         BuildEvent::log("x")},
                        Ending::waitForCancel);
    ExportSession session(requestFor(), ExportSession::Purpose::finderPreview, {}, build.function());
    // The spies can be attached after construction without missing anything, because the script
    // holds its events back until allowAll.
    QSignalSpy phase(&session, &ExportSession::phaseChanged);
    QSignalSpy step(&session, &ExportSession::stepChanged);
    QSignalSpy completed(&session, &ExportSession::completedChanged);
    QSignalSpy progress(&session, &ExportSession::progressChanged);
    QSignalSpy log(&session, &ExportSession::logChanged);

    build.allowAll();
    ASSERT_TRUE(waitUntil([&] { return session.log().size() == 1; }));
    // step(prepare) while prepare is current and indeterminate: nothing. 0.5 once; the second 0.5
    // is equal; NaN counts as indeterminate, the following none is then equal.
    EXPECT_EQ(step.count(), 0);
    EXPECT_EQ(completed.count(), 0);
    EXPECT_EQ(progress.count(), 2);
    EXPECT_EQ(log.count(), 1);

    // The phase is written directly from here on. The message belongs to the comparison: failing
    // twice with x announces once, and failing with y announces again.
    session.setPhase(Phase::running());
    EXPECT_EQ(phase.count(), 0);
    session.setPhase(Phase::failed("x"));
    session.setPhase(Phase::failed("x"));
    EXPECT_EQ(phase.count(), 1);
    session.setPhase(Phase::failed("y"));
    EXPECT_EQ(phase.count(), 2);
    // The scripted build is still waiting for a cancellation, whatever phase was set above; this
    // lets it end before the session goes out of scope.
    session.cancel();
    ASSERT_TRUE(waitUntil([&] { return session.finishedAt().has_value(); }));
}

// Whoever hears of the end reads the session right away, so result, end time, progress and
// completed steps must be written before the phase signal goes out and before the handler is
// called.
TEST(ExportSession, TheSuccessHandlerSeesTheWholeFinalState) {
    ScriptedBuild build({BuildEvent::step(prepare), BuildEvent::step(copyApp)}, Ending::succeed,
                        someResult());
    struct Seen {
        bool called = false;
        Phase phase = Phase::running();
        bool result = false;
        bool finishedAt = false;
        std::optional<double> progress;
        size_t completed = 0;
    };
    Seen inHandler, onPhaseSignal;
    // Declared before it is filled, so that the lambdas can refer to it. They dereference it only
    // once the build has been released, after the assignment.
    std::unique_ptr<ExportSession> session;
    const auto look = [&](Seen& seen) {
        seen = {true,
                session->phase(),
                session->result().has_value(),
                session->finishedAt().has_value(),
                session->progress(),
                session->completed().size()};
    };
    session = std::make_unique<ExportSession>(
        requestFor(), ExportSession::Purpose::export_, [&](const BuildResult&) { look(inHandler); },
        build.function());
    QObject::connect(session.get(), &ExportSession::phaseChanged, [&] { look(onPhaseSignal); });
    build.allowAll();
    ASSERT_TRUE(waitUntil([&] { return inHandler.called; }));
    // The phase signal must have fired by the time the handler's call is seen. Both listeners find
    // eleven completed steps, although the script announced only two.
    for (const Seen* seen : {&inHandler, &onPhaseSignal}) {
        EXPECT_TRUE(seen->called);
        EXPECT_EQ(seen->phase, Phase::succeeded());
        EXPECT_TRUE(seen->result);
        EXPECT_TRUE(seen->finishedAt);
        EXPECT_EQ(seen->progress, 1.0);
        EXPECT_EQ(seen->completed, 11u);
    }
}

// The build and the success handler must not depend on the session's lifetime: deleting it neither
// cancels the build nor drops the result.
TEST(ExportSession, ASessionDeletedMidBuildStillHandsTheResultToTheSuccessHandler) {
    ScriptedBuild build({BuildEvent::step(prepare), BuildEvent::log("one"), BuildEvent::step(copyApp),
                         BuildEvent::log("two")},
                        Ending::succeed, someResult());
    std::optional<BuildResult> handed;
    // QPointer becomes null when the object is deleted, which the last check relies on.
    QPointer<ExportSession> session = new ExportSession(
        requestFor(), ExportSession::Purpose::export_, [&](const BuildResult& result) { handed = result; },
        build.function());
    build.allowNext();
    build.allowNext();
    // Waiting for the log line makes sure the deletion happens with the build under way and two
    // more events to come.
    ASSERT_TRUE(waitUntil([&] { return session->log().size() == 1; }));
    delete session.data();
    // The rest of the events and the end arrive after the session is gone.
    build.allowAll();
    ASSERT_TRUE(waitUntil([&] { return handed.has_value(); }));
    EXPECT_EQ(handed->byteSize, someResult().byteSize);
    EXPECT_TRUE(session.isNull());
}

// The script has no events, so the single release goes straight to the ending. The second cancel
// must not add another log line, and the one after the end must not change the phase.
TEST(ExportSession, CancelBeforeTheFirstStepEndsAsCancelledWithTheEnginesLines) {
    ScriptedBuild build({}, Ending::waitForCancel);
    ExportSession session(requestFor(), ExportSession::Purpose::export_, {}, build.function());
    session.cancel();
    session.cancel();
    build.allowNext();
    ASSERT_TRUE(waitUntil([&] { return session.finishedAt().has_value(); }));
    EXPECT_EQ(session.phase(), Phase::cancelled());
    EXPECT_EQ(session.log(), QStringList{"Canceled by user"});
    EXPECT_EQ(session.step(), prepare);
    EXPECT_TRUE(session.completed().empty());
    session.cancel();
    EXPECT_EQ(session.phase(), Phase::cancelled());
}

// Expects exactly one registered build, so it also relies on earlier tests having let theirs end.
TEST(ExportSession, QuittingCancelsRunningBuildsAndWaitsForTheirEnd) {
    ScriptedBuild build({BuildEvent::step(prepare)}, Ending::waitForCancel);
    ExportSession session(requestFor(), ExportSession::Purpose::export_, {}, build.function());
    build.allowAll();
    ASSERT_EQ(RunningBuilds::shared().count(), 1u);
    // Calling quit before the event loop runs has no effect, so it is posted to run as soon as
    // exec has started.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // The build has already ended when exec returns. The session may learn of it later, hence the
    // separate wait below.
    EXPECT_EQ(RunningBuilds::shared().count(), 0u);
    ASSERT_TRUE(waitUntil([&] { return session.finishedAt().has_value(); }));
    EXPECT_EQ(session.phase(), Phase::cancelled());
}

// A build holds its output for its whole run, so that no signing, validation or second build of the
// file starts meanwhile, and lets go of it however it ends, before anyone hears of the end.
TEST(ExportSession, TheOutputIsBusyUntilTheBuildEndsHoweverItEnds) {
    enum class Way { succeeds, fails, isCancelled, losesItsSession, isStoppedByQuitting };
    const struct {
        const char* name;
        Way way;
    } cases[] = {{"succeeds", Way::succeeds},
                 {"fails", Way::fails},
                 {"is cancelled", Way::isCancelled},
                 {"loses its session (the window closed)", Way::losesItsSession},
                 {"is stopped by quitting", Way::isStoppedByQuitting}};
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("Out.dmg"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A session deleted mid-build leaves its build to run to the end.
        const Ending ending = c.way == Way::succeeds || c.way == Way::losesItsSession ? Ending::succeed
                              : c.way == Way::fails                                   ? Ending::fail
                                                                                      : Ending::waitForCancel;
        ScriptedBuild build({BuildEvent::step(prepare)}, ending, someResult());
        // Written by whichever listener hears of the end. The handler runs only on success and
        // finishedAtChanged needs a living session, so both are connected to cover the five ways.
        // It stays empty until one of them reports.
        std::optional<bool> busyAtTheEnd;
        QPointer<ExportSession> session = new ExportSession(
            requestFor(output), ExportSession::Purpose::export_,
            [&](const BuildResult&) { busyAtTheEnd = BusyDiskImages::shared().isBusy(output); },
            build.function());
        QObject::connect(session, &ExportSession::finishedAtChanged,
                         [&] { busyAtTheEnd = BusyDiskImages::shared().isBusy(output); });
        // The same file spelled differently has to count as busy too, so paths cannot be compared
        // as plain text.
        EXPECT_TRUE(BusyDiskImages::shared().isBusy(folder.path() + QStringLiteral("/./Out.dmg")));

        // A second build of the same file, from whichever window, starts ended with the refusal.
        ExportSession second(requestFor(output), ExportSession::Purpose::export_, {}, build.function());
        // No wait is needed: the refused session is already failed and finished when its
        // constructor returns, and it leaves the first build's hold on the file in place.
        EXPECT_EQ(second.phase(), Phase::failed(BusyDiskImages::refusal(output)));
        EXPECT_TRUE(second.finishedAt().has_value());

        build.allowAll();
        switch (c.way) {
        case Way::succeeds:
        case Way::fails:
            break;
        case Way::isCancelled:
            session->cancel();
            break;
        case Way::losesItsSession:
            // From here on only the success handler can report the end.
            delete session.data();
            break;
        case Way::isStoppedByQuitting:
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
            break;
        }
        // The hold must be gone in each round, since the next one builds to the same path and
        // would otherwise be refused.
        ASSERT_TRUE(waitUntil([] { return RunningBuilds::shared().count() == 0; }));
        EXPECT_FALSE(BusyDiskImages::shared().isBusy(output));
        ASSERT_TRUE(waitUntil([&] { return busyAtTheEnd.has_value(); }));
        EXPECT_FALSE(*busyAtTheEnd);
        // After the round that lost its session the pointer is null, and deleting null does
        // nothing.
        delete session.data();
    }
}

} // namespace
} // namespace vantle
