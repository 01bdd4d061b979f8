/*
 * Drives scripted builds through a session and checks what comes out on the panels' side of its
 * adapter. The script holds its events until the test releases them, so the states compared are
 * known ones. What a build reports passes into the session, then through the adapter, and ends
 * either in a state value or in the texts of a real result panel.
 */
#include "Features/Exporting/ExportSessionAdapter.h"

#include "Components/BuildResultPanel.h"
#include "Features/Exporting/ExportSession.h"
#include "Features/Exporting/SessionTestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::ScriptedBuild;
using test::waitUntil;

BuildRequest requestFor(const QString& output) {
    BuildRequest request;
    request.outputURL = output;
    request.keepWorkFolderOnFailure = true;
    return request;
}

// The session as the panels see it follows every event, with the same overall share as the
// session's own.
TEST(ExportSessionAdapter, ThePanelsStateFollowsTheSession) {
    // The script ends on cancellation, so after its four events the session is still running while
    // its state is compared.
    ScriptedBuild build({BuildEvent::step(BuildStep::copyApp), BuildEvent::progress(0.5),
                         BuildEvent::log(QStringLiteral("copying")), BuildEvent::skipped(BuildStep::verify)},
                        ScriptedBuild::Ending::waitForCancel);
    const auto session =
        std::make_shared<ExportSession>(requestFor(QStringLiteral("/out/Foo.dmg")),
                                        ExportSession::Purpose::export_, nullptr, build.function());
    ExportSessionAdapter adapter(session);
    QSignalSpy changed(&adapter, &ExportSessionSource::changed);

    build.allowNext();
    build.allowNext();
    build.allowNext();
    build.allowNext();
    // The skip is the last of the four events, so once it shows, the three before it have been
    // applied too.
    ASSERT_TRUE(waitUntil([&] { return session->skipped().size() == 1; }));
    const ExportSessionState state = adapter.state();
    EXPECT_EQ(state.fileName, QStringLiteral("Foo.dmg"));
    EXPECT_EQ(state.phase, ExportSessionState::Phase::running);
    EXPECT_EQ(state.step, BuildStep::copyApp);
    // Moving on to copyApp completes prepare, the step a session starts in, though the script
    // never announced it.
    EXPECT_EQ(state.completed, QSet<BuildStep>{BuildStep::prepare});
    EXPECT_EQ(state.skipped, QSet<BuildStep>{BuildStep::verify});
    EXPECT_EQ(state.progress, 0.5);
    EXPECT_EQ(state.log, QStringList{QStringLiteral("copying")});
    EXPECT_EQ(state.overallFraction(), session->overallFraction());
    // A lower bound, because one event may announce more than one change.
    EXPECT_GE(changed.count(), 4);

    adapter.cancel();
    build.allowNext();
    ASSERT_TRUE(waitUntil([&] { return adapter.state().phase == ExportSessionState::Phase::cancelled; }));
}

// What the engine reports it left behind reaches the result panel: the kept work folder and what
// the clean-up could not remove, instead of "Nothing was left behind".
TEST(ExportSessionAdapter, TheResultPanelSaysWhereAFailedBuildLeftItsFiles) {
    const QString work = QStringLiteral("/tmp/vantle-1000/Vantle-ABC");
    ScriptedBuild build({BuildEvent::step(BuildStep::copyApp), BuildEvent::keptWorkFolder(work),
                         BuildEvent::leftBehind(work + QStringLiteral("/mnt"))},
                        ScriptedBuild::Ending::fail);
    const auto session =
        std::make_shared<ExportSession>(requestFor(QStringLiteral("/out/Foo.dmg")),
                                        ExportSession::Purpose::export_, nullptr, build.function());
    ExportSessionAdapter adapter(session);
    // The panel exists before any event is released, so it has to learn of the failure and the
    // paths from later changes, not from its first look at the session.
    BuildResultPanel panel(&adapter, {});

    build.allowAll();
    ASSERT_TRUE(waitUntil([&] { return session->phase().kind() == ExportSession::Phase::Kind::failed; }));

    EXPECT_EQ(session->keptWorkFolder(), work);
    EXPECT_EQ(session->leftBehind(), QStringList{work + QStringLiteral("/mnt")});
    const QString note = BuildResultPanel::failureNote(work, {work + QStringLiteral("/mnt")});
    EXPECT_TRUE(panel.shownTexts().contains(note)) << panel.shownTexts().join(u'|').toStdString();
}

} // namespace
} // namespace vantle
