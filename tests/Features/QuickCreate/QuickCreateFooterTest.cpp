/*
 * Checks three decisions of the wizard without opening a window: which steps canGo lets the user
 * reach, which buttons QuickCreateFooter::of shows, and when SigningAdviceRule shows its advice.
 * The step and footer tests bring a QuickCreateState into position with setApp, setStep or
 * setSession and then read the answer. The footer gets the window's build flag as an argument,
 * while the wizard's own export is known from the session in the state, so the two can be tested
 * apart.
 */
#include "Features/QuickCreate/QuickCreateFooter.h"

#include "Features/Editing/WorkspaceState.h"
#include "Features/Exporting/ExportSession.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Features/QuickCreate/SigningAdviceRule.h"
#include "Platform/CancellationError.h"

#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace vantle {
namespace {

DMGProject withApp() {
    DMGProject project;
    project.app = AppReference();
    project.app->path = QStringLiteral("/Apps/Notes.app");
    project.app->name = QStringLiteral("Notes");
    return project;
}

// Before an app only the import step can be reached; with one every step, in any order, whatever
// its signature.
TEST(QuickCreateCanGo, OnlyTheImportStepWithoutAnAppAndEveryStepWithOne) {
    for (const QuickCreateStep from : kQuickCreateSteps) {
        // A new state for each starting step, so nothing carries over from the app added and
        // cleared below. setStep puts it there without asking canGo.
        QuickCreateState state{DMGProject()};
        state.setStep(from);
        for (const QuickCreateStep target : kQuickCreateSteps)
            EXPECT_EQ(state.canGo(target), target == QuickCreateStep::importApp) << int(from) << int(target);

        state.setApp(withApp(), QStringLiteral("/Apps/Notes.app"));
        for (const QuickCreateStep target : kQuickCreateSteps)
            EXPECT_TRUE(state.canGo(target)) << int(from) << int(target);
        state.clearApp();
        EXPECT_FALSE(state.canGo(QuickCreateStep::style));
    }
}

// While the wizard's export runs, the stepper, "Back" and "Continue" keep the user on its step.
TEST(QuickCreateCanGo, OnlyTheCurrentStepWhileTheWizardsExportRuns) {
    QuickCreateState state{withApp()};
    state.setApp(state.project(), QStringLiteral("/Apps/Notes.app"));
    state.setStep(QuickCreateStep::export_);
    // The worker loops until it is cancelled, so the session is still running at every check
    // before cancel(). It returns no value on any path, so its return type is written out; it
    // would be deduced as void otherwise.
    auto session = std::make_shared<ExportSession>(
        BuildRequest(), ExportSession::Purpose::export_, ExportSession::SuccessHandler{},
        [](const BuildRequest&, BuildEventStream&, const CancellationToken& cancellation) -> BuildResult {
            while (!cancellation.isCancelled())
                cancellation.sleepFor(std::chrono::milliseconds(5));
            throw CancellationError();
        });
    state.setSession(session);
    for (const QuickCreateStep target : kQuickCreateSteps)
        EXPECT_EQ(state.canGo(target), target == QuickCreateStep::export_) << int(target);
    // In the table below the export step still shows "Create DMG" while another page builds. Here
    // the running session is the wizard's own, and that button goes too.
    const QuickCreateFooter footer = QuickCreateFooter::of(state, true);
    EXPECT_FALSE(footer.showsBack);
    EXPECT_FALSE(footer.showsCreate);
    EXPECT_FALSE(footer.showsContinue);

    // cancel() only asks the worker to stop. The event loop has to turn until the session has
    // ended, for at most ten seconds, before canGo opens the other steps again.
    session->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.sessionRunning(); }, 10000));
    for (const QuickCreateStep target : kQuickCreateSteps)
        EXPECT_TRUE(state.canGo(target)) << int(target);
    EXPECT_TRUE(QuickCreateFooter::of(state, false).showsBack);
}

TEST(QuickCreateFooter, ShowsAndEnablesItsButtonsByStepAppAndTheWindowsBuild) {
    struct Case {
        QuickCreateStep step;
        bool hasApp;
        bool buildRunning;
        QuickCreateFooter footer;
    };
    const QString reason = WorkspaceState::buildRunningText(); // the window's own words
    using S = QuickCreateStep;
    // In the export rows the fifth flag goes off without an app or while a build runs. The text is
    // filled only when the app is there and the build alone stands in the way; without an app it
    // stays empty even during a build.
    const Case cases[] = {
        {S::importApp, false, false, {false, true, false, false, false, {}}},
        {S::importApp, true, false, {false, true, true, false, true, {}}},
        {S::style, true, false, {true, true, true, false, true, {}}},
        {S::configure, true, false, {true, true, true, false, true, {}}},
        {S::configure, false, false, {true, true, false, false, false, {}}},
        {S::export_, true, false, {true, false, false, true, true, {}}},
        {S::export_, false, false, {true, false, false, true, false, {}}},
        // One build per window: another page's export disables "Create DMG" and says why.
        {S::export_, true, true, {true, false, false, true, false, reason}},
        {S::export_, false, true, {true, false, false, true, false, {}}},
    };
    for (const Case& c : cases) {
        QuickCreateState state{c.hasApp ? withApp() : DMGProject()};
        if (c.hasApp)
            state.setApp(state.project(), QStringLiteral("/Apps/Notes.app"));
        state.setStep(c.step);
        EXPECT_EQ(QuickCreateFooter::of(state, c.buildRunning), c.footer)
            << int(c.step) << c.hasApp << c.buildRunning;
    }
}

// The callers differ in verifies alone, so a different answer in the table can only come from that
// flag.
SignatureReport developerID(bool verifies) {
    SignatureReport report = SignatureReport::empty(SignatureReport::Target::app);
    report.isSigned = true;
    report.verifies = verifies;
    report.authorities = {QStringLiteral("Developer ID Application: Example (ABCDE12345)"),
                          QStringLiteral("Developer ID Certification Authority")};
    report.teamIdentifier = QStringLiteral("ABCDE12345");
    return report; // no Hardened Runtime, no timestamp: rows that warn or fail
}

TEST(SigningAdviceRule, ShowsTheAdviceForProblemsUnlessAVerifyingDeveloperIDApp) {
    SignatureReport adHoc = SignatureReport::empty(SignatureReport::Target::app);
    adHoc.isSigned = true;
    adHoc.isAdHoc = true;
    adHoc.verifies = true;

    struct Case {
        const char* name;
        std::optional<SignatureReport> report;
        bool shown;
    };
    // Verifying is not enough to silence the advice: the ad hoc report verifies too, but names no
    // Developer ID authority. With no report there is nothing to advise on yet.
    const Case cases[] = {
        {"unknown yet", std::nullopt, false},
        {"unsigned", SignatureReport::empty(SignatureReport::Target::app), true},
        {"ad hoc", adHoc, true},
        {"Developer ID that verifies, rows warning", developerID(true), false},
        {"Developer ID that does not verify", developerID(false), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SigningAdviceRule::shown(c.report), c.shown) << c.name;
    // An unsigned app counts as one problem, not one for each property a signature would carry.
    EXPECT_EQ(SigningAdviceRule::problems(SignatureReport::empty(SignatureReport::Target::app)).size(), 1);
}

} // namespace
} // namespace vantle
