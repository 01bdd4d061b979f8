/*
 * Checks the texts of the status bar by calling static functions with plain values, so no window
 * is built. One group formats facts about a project, another chooses a single status out of a
 * session, a message and the last export, and the last turns a date into words. The current time
 * is passed in rather than read inside, which lets the tests fix how far back a date lies.
 */
#include "Features/Shell/StatusBarText.h"

#include "Features/Exporting/ExportSession.h"
#include "Models/DMGProject.h"

#include <gtest/gtest.h>
#include <limits>

namespace vantle {
namespace {

using Kind = StatusBarText::EngineStatus::Kind;

TEST(StatusBarText, ProjectFactsNameTheAppItsVersionTheSizeAndTheLayers) {
    // A project without an app has no version at all, nullopt, while an app whose version is blank
    // gets a dash. The two cases must stay distinct.
    DMGProject project;
    EXPECT_EQ(StatusBarText::projectFacts(project),
              (StatusBarText::ProjectFacts{QStringLiteral("No app"), std::nullopt,
                                           QStringLiteral("640 × 400 pt"), QStringLiteral("0 layers")}));
    project.app = AppReference{};
    project.app->name = QStringLiteral("Notes");
    // The fraction is dropped, not rounded: 640.7 still reads 640.
    project.window.width = 640.7;
    project.layers.resize(3);
    EXPECT_EQ(StatusBarText::projectFacts(project),
              (StatusBarText::ProjectFacts{QStringLiteral("Notes"), QStringLiteral("—"),
                                           QStringLiteral("640 × 400 pt"), QStringLiteral("3 layers")}));
}

TEST(StatusBarText, SizesNoWholeNumberHoldsShowADash) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // -0.5 truncates to 0, without a minus sign. 1e300 is finite but far beyond any integer type,
    // so it gets the dash just as NaN and infinity do, and one bad side replaces the whole text.
    const std::tuple<double, double, const char*> cases[] = {
        {640.7, 400, "640 × 400 pt"},
        {-0.5, 1e3, "0 × 1000 pt"},
        {nan, 400, "—"},
        {400, inf, "—"},
        {1e300, 1, "—"},
    };
    for (const auto& [width, height, text] : cases)
        EXPECT_EQ(StatusBarText::sizeText(width, height), QString::fromUtf8(text));
}

TEST(StatusBarText, EngineStatusTakesTheFirstCaseThatApplies) {
    const QDateTime now = QDateTime::currentDateTime();
    DMGProject exported;
    exported.lastExport = ExportRecord{};
    exported.lastExport->date = now.addSecs(-2 * 3600);

    // These three calls add one input at a time: nothing gives Ready, a last export gives its age,
    // and a message wins over that export.
    EXPECT_EQ(StatusBarText::engineStatus(nullptr, std::nullopt, nullptr, now).text, QStringLiteral("Ready"));
    EXPECT_EQ(StatusBarText::engineStatus(nullptr, std::nullopt, &exported, now).text,
              QStringLiteral("Last export 2 hours ago"));
    EXPECT_EQ(StatusBarText::engineStatus(nullptr, QStringLiteral("Copied"), &exported, now).kind,
              Kind::message);

    BuildRequest request;
    request.outputURL = QStringLiteral("/tmp/out/Notes 1.0.dmg");
    // Puts a session straight into the given phase without starting a build, so the build function
    // is only a filler. The session is destroyed on return, so the status handed back must not
    // refer to it. The two-hour-old export is passed each time, which shows that a session's own
    // line outranks it.
    const auto finished = [&](ExportSession::Purpose purpose, const ExportSession::Phase& phase,
                              const std::optional<QString>& message = std::nullopt) {
        auto session =
            std::make_unique<ExportSession>(request, purpose, nullptr,
                                            [](const BuildRequest&, BuildEventStream&,
                                               const CancellationToken&) -> BuildResult { return {}; });
        session->setPhase(phase);
        return StatusBarText::engineStatus(session.get(), message, &exported, now);
    };
    EXPECT_EQ(finished(ExportSession::Purpose::export_, ExportSession::Phase::succeeded()).text,
              QStringLiteral("Exported Notes 1.0.dmg"));
    // The same succeeded phase reads differently by purpose: an export names the file from the
    // output path, a Finder preview doesn't.
    EXPECT_EQ(finished(ExportSession::Purpose::finderPreview, ExportSession::Phase::succeeded()).text,
              QStringLiteral("Opened in Finder"));
    const auto failed =
        finished(ExportSession::Purpose::export_, ExportSession::Phase::failed(QStringLiteral("x")));
    EXPECT_EQ(failed.text, QStringLiteral("Export failed"));
    EXPECT_EQ(failed.color, DS::ColorToken::danger);
    EXPECT_EQ(finished(ExportSession::Purpose::export_, ExportSession::Phase::cancelled()).text,
              QStringLiteral("Canceled"));
    const auto running = finished(ExportSession::Purpose::export_, ExportSession::Phase::running());
    EXPECT_EQ(running.kind, Kind::running);
    EXPECT_TRUE(running.text.endsWith(QStringLiteral("…")));

    // The window drops its message when it takes a session on, so a message there was said after
    // the session's line and goes before it, whatever the session's phase.
    const ExportSession::Phase phases[] = {ExportSession::Phase::running(), ExportSession::Phase::succeeded(),
                                           ExportSession::Phase::failed(QStringLiteral("x")),
                                           ExportSession::Phase::cancelled()};
    for (const ExportSession::Phase& phase : phases) {
        const auto said = finished(ExportSession::Purpose::finderPreview, phase,
                                   QStringLiteral("A build is running in this window."));
        EXPECT_EQ(said.kind, Kind::message) << int(phase.kind());
        EXPECT_EQ(said.text, QStringLiteral("A build is running in this window."));
        // Even a running session gives no percentage once a message is shown, so no progress
        // appears beside unrelated words.
        EXPECT_FALSE(said.percentage);
    }
}

TEST(StatusBarText, RelativeDatesCountWholeUnitsAndNeverLieAhead) {
    // A fixed noon keeps the calendar words stable: 86400 seconds earlier is noon on 9 May,
    // yesterday, and 400 days earlier falls in April 2025, last year. With the real clock the
    // 400-day case could land two calendar years back.
    const QDateTime now(QDate(2026, 5, 10), QTime(12, 0));
    const std::pair<qint64, const char*> cases[] = {
        {-50, "now"},
        {30, "now"},
        {90, "1 minute ago"},
        {7200, "2 hours ago"},
        {86400, "yesterday"},
        {3 * 86400, "3 days ago"},
        {400 * 86400, "last year"},
    };
    // The table counts seconds into the past, hence the minus sign. The -50 row is therefore a
    // date 50 seconds ahead, which reads "now", and 90 seconds count as one whole minute.
    for (const auto& [secondsAgo, text] : cases)
        EXPECT_EQ(StatusBarText::relativeDate(now.addSecs(-secondsAgo), now), QString::fromLatin1(text));
}

} // namespace
} // namespace vantle
