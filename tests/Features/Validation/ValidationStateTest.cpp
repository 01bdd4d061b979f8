#include "Features/Validation/ValidationState.h"

#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/CancellationError.h"
#include "Platform/Error.h"
#include "Services/BusyDiskImages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUndoStack>
#include <atomic>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using Report = DMGValidator::Report;
using namespace std::chrono_literals;

const QString kDMG = QStringLiteral("/home/me/Out/Demo.dmg");

Report reportOf(std::initializer_list<std::pair<const char*, CheckStatus>> rows) {
    Report report;
    for (const auto& [title, status] : rows)
        report.items.append(CheckItem::make(QString::fromUtf8(title), status, QStringLiteral("detail")));
    return report;
}

// Holds the worker until the run is cancelled (or ten seconds pass, so a fault fails the test
// instead of hanging it).
void waitForCancel(const CancellationToken& token) {
    for (int i = 0; i < 1000 && token.sleepFor(10ms);)
        ++i;
}

bool waitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 10000);
}

// A document's project held in a variable, edited through a real editor.
struct Document {
    DMGProject project;
    ProjectEditor editor{{[this]() -> const DMGProject& { return project; },
                          [this](const DMGProject& written) { project = written; }}};

    explicit Document(std::optional<ExportRecord> lastExport = std::nullopt) {
        project.lastExport = lastExport;
    }
};

ExportRecord exportOf(const QString& path, bool verified) {
    ExportRecord record;
    record.path = path;
    record.byteSize = 1024;
    record.verified = verified;
    return record;
}

// Cancelled at each stage, the validator ends in its own way; the page always reports a
// cancellation and records nothing, whichever way the verified flag was.
TEST(ValidationState, ACancelledRunIsACancellationWhateverTheValidatorReturned) {
    const struct {
        const char* name;
        std::function<Report()> end;
    } stages[] = {
        {"during the image information: it throws", []() -> Report { throw CancellationError(); }},
        {"while mounting: a failed mount row",
         [] {
             return reportOf({{"Image format", CheckStatus::pass}, {"Mount", CheckStatus::fail}});
         }},
        {"late: an unsigned image, which passes",
         [] {
             return reportOf({{"Mount", CheckStatus::pass}, {"DMG: Code signature", CheckStatus::warning}});
         }},
    };
    for (const auto& stage : stages) {
        for (const bool verified : {false, true}) {
            SCOPED_TRACE(std::string(stage.name) +
                         (verified ? ", verified before" : ", not verified before"));
            Document document(exportOf(kDMG, verified));
            const DMGProject before = document.project;
            ValidationState state(&document.editor, [&](const QString&, const std::optional<QString>&,
                                                        const DMGValidator::ProgressHandler& progress,
                                                        const CancellationToken& token) {
                progress(QStringLiteral("Mounting read-only…"));
                waitForCancel(token);
                return stage.end();
            });
            state.validate(kDMG);
            ASSERT_TRUE(waitFor([&] { return !state.progress().isEmpty(); }));
            EXPECT_TRUE(state.running());
            state.cancel();
            ASSERT_TRUE(waitFor([&] { return !state.running(); }));
            EXPECT_EQ(state.errorText(), QStringLiteral("Validation was canceled."));
            EXPECT_FALSE(state.report().has_value());
            EXPECT_EQ(document.project, before);
        }
    }
}

TEST(ValidationState, AFinishedRunRecordsItsOutcomeOnlyInTheLastExportOfItsFile) {
    const Report warningsOnly =
        reportOf({{"Mount", CheckStatus::pass}, {"Finder layout", CheckStatus::warning}});
    const Report failed = reportOf({{"Mount", CheckStatus::fail}});
    const struct {
        const char* name;
        std::optional<ExportRecord> lastExport;
        Report report;
        std::optional<bool> verifiedAfter; // none: no last export
    } cases[] = {
        {"warnings only verify it", exportOf(kDMG, false), warningsOnly, true},
        {"a failed row unverifies it", exportOf(kDMG, true), failed, false},
        {"another file leaves it", exportOf(QStringLiteral("/home/me/Other.dmg"), false), warningsOnly,
         false},
        {"another file leaves it verified", exportOf(QStringLiteral("/home/me/Other.dmg"), true), failed,
         true},
        {"no last export", std::nullopt, warningsOnly, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document document(c.lastExport);
        QUndoStack undo;
        document.editor.setUndoStack(&undo);
        ValidationState state(&document.editor, [&](auto&&...) { return c.report; });
        state.validate(kDMG);
        ASSERT_TRUE(waitFor([&] { return !state.running(); }));
        ASSERT_TRUE(state.report().has_value());
        EXPECT_EQ(state.report()->items, c.report.items);
        EXPECT_FALSE(state.errorText().has_value());
        if (c.verifiedAfter) {
            EXPECT_EQ(document.project.lastExport->verified, *c.verifiedAfter);
        } else {
            EXPECT_FALSE(document.project.lastExport.has_value());
        }
        EXPECT_EQ(undo.count(), 0);
    }
}

TEST(ValidationState, TheExpectedIdentifierIsTheProjectsAppsAndNoneWithoutAProject) {
    std::optional<QString> expected = QStringLiteral("unset");
    const ValidationState::Validate validate = [&](const QString&, const std::optional<QString>& identifier,
                                                   auto&&...) {
        expected = identifier;
        return Report();
    };
    Document document;
    document.project.app = AppReference();
    document.project.app->bundleIdentifier = QStringLiteral("com.example.demo");
    ValidationState withProject(&document.editor, validate);
    withProject.validate(kDMG);
    ASSERT_TRUE(waitFor([&] { return !withProject.running(); }));
    EXPECT_EQ(expected, QStringLiteral("com.example.demo"));

    ValidationState withoutProject(nullptr, validate);
    withoutProject.validate(kDMG);
    ASSERT_TRUE(waitFor([&] { return !withoutProject.running(); }));
    EXPECT_EQ(expected, std::nullopt);
    EXPECT_TRUE(withoutProject.report().has_value());
}

// A second run (a drop) while one runs: the first is cancelled and whatever it still sends is
// dropped; only the second file's outcome is shown, under its name.
TEST(ValidationState, ANewRunCancelsTheRunningOneAndDropsItsOutcome) {
    const QString first = QStringLiteral("/home/me/First.dmg");
    const QString second = QStringLiteral("/home/me/Second.dmg");
    std::atomic<bool> release = false;
    std::atomic<int> returned = 0;
    Document document(exportOf(first, false));
    ValidationState state(&document.editor,
                          [&](const QString& path, const std::optional<QString>&,
                              const DMGValidator::ProgressHandler& progress, const CancellationToken& token) {
                              progress(path);
                              if (path == first) {
                                  waitForCancel(token);
                                  progress(QStringLiteral("late message of the first run"));
                                  ++returned;
                                  return reportOf({{"First", CheckStatus::pass}});
                              }
                              while (!release)
                                  QThread::msleep(5);
                              ++returned;
                              return reportOf({{"Second", CheckStatus::fail}});
                          });
    state.validate(first);
    ASSERT_TRUE(waitFor([&] { return !state.progress().isEmpty(); }));
    const quint64 firstRun = state.generation();
    state.validate(second);
    EXPECT_GT(state.generation(), firstRun);
    ASSERT_TRUE(waitFor([&] { return returned == 1; }));
    QTest::qWait(50); // what the first run posted has been delivered and dropped
    EXPECT_TRUE(state.running());
    EXPECT_FALSE(state.report().has_value());
    EXPECT_FALSE(state.errorText().has_value());
    EXPECT_EQ(state.progress(), QStringList{second});

    release = true;
    ASSERT_TRUE(waitFor([&] { return !state.running(); }));
    EXPECT_EQ(state.dmgPath(), second);
    ASSERT_TRUE(state.report().has_value());
    EXPECT_EQ(state.report()->items.value(0).title, "Second");
    EXPECT_FALSE(state.errorText().has_value());
    // The first file was never checked to the end.
    EXPECT_FALSE(document.project.lastExport->verified);
}

TEST(ValidationState, ChoosingAFileDuringARunDropsTheRunAndClearsTheReportButNotTheError) {
    std::atomic<bool> release = false;
    ValidationState state(nullptr, [&](const QString& path, auto&&...) -> Report {
        while (!release)
            QThread::msleep(5);
        if (path.endsWith("bad.dmg"))
            throw Error(QStringLiteral("hdiutil could not be started."));
        return reportOf({{"Mount", CheckStatus::pass}});
    });
    state.validate(QStringLiteral("/a/bad.dmg"));
    release = true;
    ASSERT_TRUE(waitFor([&] { return !state.running(); }));
    EXPECT_EQ(state.errorText(), QStringLiteral("hdiutil could not be started."));

    release = false;
    state.validate(QStringLiteral("/a/good.dmg"));
    state.choose(QStringLiteral("/a/chosen.dmg"));
    EXPECT_FALSE(state.running());
    EXPECT_TRUE(state.canValidate());
    release = true;
    QTest::qWait(100);
    EXPECT_FALSE(state.report().has_value());
    EXPECT_EQ(state.dmgPath(), QStringLiteral("/a/chosen.dmg"));
}

TEST(ValidationState, ShowingThePageTakesAHandOverOrPreselectsAnExistingLastExport) {
    QTemporaryDir folder;
    const QString existing = folder.filePath("Made.dmg");
    QFile(existing).open(QIODevice::WriteOnly);
    std::atomic<int> runs = 0;
    const ValidationState::Validate validate = [&](auto&&...) {
        ++runs;
        return Report();
    };

    {
        SCOPED_TRACE("a hand-over is validated at once and cleared");
        Document document(exportOf(existing, false));
        WorkspaceState workspace(SidebarItem::validation);
        workspace.setPendingValidationURL(kDMG);
        ValidationState state(&document.editor, validate);
        state.shown(workspace);
        EXPECT_EQ(state.dmgPath(), kDMG);
        EXPECT_TRUE(state.running());
        EXPECT_FALSE(workspace.pendingValidationURL().has_value());
        ASSERT_TRUE(waitFor([&] { return !state.running(); }));
    }
    const struct {
        const char* name;
        QString lastExport;
        std::optional<QString> preselected;
    } cases[] = {
        {"an existing last export is preselected", existing, existing},
        {"a last export whose file is gone leaves the box empty", folder.filePath("Gone.dmg"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document document(exportOf(c.lastExport, false));
        WorkspaceState workspace(SidebarItem::validation);
        ValidationState state(&document.editor, validate);
        state.shown(workspace);
        EXPECT_EQ(state.dmgPath(), c.preselected);
        EXPECT_FALSE(state.running());
    }
    EXPECT_EQ(runs, 1);
}

// A run holds its file until its validator has ended, even past the state it belongs to; running
// the same file again while the run before still reads it takes the hold over instead of being
// refused by it.
TEST(ValidationState, ARunHoldsItsFileUntilItsValidatorEndsAndARerunTakesItOver) {
    QTemporaryDir folder;
    const QString dmg = folder.filePath(QStringLiteral("Demo.dmg"));
    std::atomic<int> started = 0;
    std::atomic<bool> release = false;
    auto state = std::make_unique<ValidationState>(
        nullptr, [&](const QString&, auto&&, auto&&, const CancellationToken& token) -> Report {
            if (++started == 1) {
                waitForCancel(token);
                QThread::msleep(50); // the first run still reads when the second starts
            } else {
                while (!release)
                    QThread::msleep(5);
            }
            return reportOf({{"Mount", CheckStatus::pass}});
        });
    state->validate(dmg);
    ASSERT_TRUE(waitFor([&] { return started == 1; }));
    EXPECT_TRUE(BusyDiskImages::shared().isBusy(dmg));

    state->validate(folder.path() + QStringLiteral("/./Demo.dmg"));
    EXPECT_TRUE(state->running());
    EXPECT_FALSE(state->errorText().has_value());
    ASSERT_TRUE(waitFor([&] { return started == 2; }));
    QTest::qWait(100); // the first run has ended
    EXPECT_TRUE(BusyDiskImages::shared().isBusy(dmg));

    // The window closes; the file is free once the validator has let go of it.
    state.reset();
    EXPECT_TRUE(BusyDiskImages::shared().isBusy(dmg));
    release = true;
    EXPECT_TRUE(waitFor([&] { return !BusyDiskImages::shared().isBusy(dmg); }));
}

} // namespace
} // namespace vantle
