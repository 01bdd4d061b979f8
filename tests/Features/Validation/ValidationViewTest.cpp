/*
 * Drives the validation page through real windows, clicks and drop events and checks what its drop
 * box, running row, error row and report card show. The first two tests open a whole application
 * window; the next two build a page directly and pass in a lambda as the validator, so that a run
 * can be held back, cancelled or released on purpose. A run goes on beside the test body, so a
 * test starts one, turns the event loop with waitFor and then reads the outcome. What the lambda
 * and the test body share is atomic or under a mutex.
 */
#include "Features/Validation/ValidationView.h"

#include "Application/AppFixture.h"
#include "Components/ChecklistView.h"
#include "DesignSystem/DSButton.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/ValidationHandOver.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Validation/ValidationDropBox.h"
#include "Services/BusyDiskImages.h"

#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace vantle {
namespace {

using namespace std::chrono_literals;

// Keeps the event loop turning until done returns true, for at most 10 seconds, and returns false
// on a timeout. Wrap it in ASSERT_TRUE, or a test goes on with a state that was never reached.
bool waitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 10000);
}

// The folder and its contents are removed with the fixture. The tests build paths inside it but
// create no files there.
struct ValidationWindow : ::testing::Test, AppFixture {
    QTemporaryDir folder;
};

// The Export page's result panel hands the DMG it made over: the window shows the Validation
// page, which validates that file at once and records the outcome in the last export.
TEST_F(ValidationWindow, AHandOverShowsThePageAndValidatesTheFileAtOnce) {
    const QString gone = folder.filePath("Gone.dmg");
    DMGProject project = named(QStringLiteral("Installer"));
    // The record holds the same path that is handed over below, and its first flag starts as true,
    // so the check of verified at the end sees a change made by the failed run.
    project.lastExport = ExportRecord{gone, {}, 10, true, false, false};
    MainWindow& window = documentWindow(project);
    // Starting on another page means the hand-over itself has to bring up the Validation page;
    // otherwise the cast below gives null.
    window.workspace().setSelection(SidebarItem::home);

    ValidationHandOver::open(window.workspace(), gone);

    auto* page = qobject_cast<ValidationView*>(window.page());
    ASSERT_TRUE(page);
    // The layout shows a new page on the next turn of the event loop.
    ASSERT_TRUE(waitFor([&] { return !window.workspace().pendingValidationURL().has_value(); }));
    // The pending path is emptied when the page takes the file, so the drop box can be read from
    // here on.
    EXPECT_EQ(page->dropBox()->fileName(), "Gone.dmg");
    EXPECT_EQ(page->dropBox()->folder(), folder.path());
    ASSERT_TRUE(waitFor([&] { return !page->state().running(); }));
    // The file vanished since it was made: one failed row.
    EXPECT_TRUE(page->reportCard()->isVisibleTo(page));
    EXPECT_EQ(page->headline(), "Problems found");
    // The wording stays plural for a single row, and a failed row is not counted as a warning.
    EXPECT_EQ(page->counts(), "1 checks · 0 warnings");
    EXPECT_EQ(page->checklist()->items().size(), 1);
    EXPECT_FALSE(window.editor()->project().lastExport->verified);

    // Handed over again while the page is on screen: taken at once as well.
    ValidationHandOver::open(window.workspace(), folder.filePath("Again.dmg"));
    // No turn of the event loop lies between the hand-over and these checks: a page already on
    // screen is kept, not rebuilt, and takes the path within the call.
    EXPECT_EQ(window.page(), page);
    EXPECT_EQ(page->dropBox()->fileName(), "Again.dmg");
    EXPECT_FALSE(window.workspace().pendingValidationURL().has_value());
    ASSERT_TRUE(waitFor([&] { return !page->state().running(); }));
}

TEST_F(ValidationWindow, ThePageWorksWithoutADocumentAndTakesDropsOfDiskImagesOnly) {
    MainWindow& window = startWindow();
    window.workspace().setSelection(SidebarItem::validation);
    auto* page = qobject_cast<ValidationView*>(window.page());
    ASSERT_TRUE(page);
    // With no file chosen, the two labels for name and folder carry the prompts instead.
    EXPECT_EQ(page->dropBox()->fileName(), "No disk image selected");
    EXPECT_EQ(page->dropBox()->folder(), "Drop a .dmg here, or choose one.");
    EXPECT_FALSE(page->dropBox()->validateButton()->isEnabled());
    EXPECT_FALSE(page->reportCard()->isVisibleTo(page));

    // Sends a drag enter and then a drop, and returns whether the drop was accepted. The highlight
    // must be on between the two events and off after the drop, for refused files too. The mime
    // data can live on the stack because sendEvent returns after the event is handled.
    const auto dropOn = [&](const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &enter);
        EXPECT_TRUE(page->dropBox()->isTargeted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &drop);
        EXPECT_FALSE(page->dropBox()->isTargeted());
        return drop.isAccepted();
    };
    EXPECT_FALSE(dropOn({QUrl::fromLocalFile(folder.filePath("notes.txt"))}));
    EXPECT_FALSE(page->state().dmgPath().has_value());

    // Two things are tried at once: the remote URL in front is passed over rather than ending the
    // search, and the suffix matches in capitals.
    const QString dmg = folder.filePath("Dropped.DMG");
    EXPECT_TRUE(dropOn({QUrl(QStringLiteral("https://example.com/a.dmg")), QUrl::fromLocalFile(dmg)}));
    EXPECT_EQ(page->state().dmgPath(), dmg);
    ASSERT_TRUE(waitFor([&] { return !page->state().running(); }));
    EXPECT_EQ(page->headline(), "Problems found");
}

// The running row, Cancel and the error row, with a validator that waits to be cancelled.
TEST_F(ValidationWindow, TheRunningRowShowsTheNewestMessageAndCancelEndsInTheErrorRow) {
    // Holds the validator back before its first message, so that "Starting…" can be checked
    // without a race.
    std::atomic<bool> speak = false;
    std::mutex lock;
    // One token for each run started, in order. A stored copy still sees the cancellation of its
    // run. The list is declared before the page, so it outlives the page whose validator refers to
    // it.
    QList<CancellationToken> runs;
    WorkspaceState workspace(SidebarItem::validation);
    ValidationView page(nullptr, workspace,
                        [&](const QString&, const std::optional<QString>&,
                            const DMGValidator::ProgressHandler& progress, const CancellationToken& token) {
                            {
                                std::lock_guard guard(lock);
                                runs.append(token);
                            }
                            // The token is checked too, or a run cancelled before speak is set
                            // would never end.
                            while (!speak && !token.isCancelled())
                                QThread::msleep(5);
                            progress(QStringLiteral("Reading image information…"));
                            progress(QStringLiteral("Mounting read-only…"));
                            // Keeps the run alive for up to 1000 × 10 ms, about 10 seconds, unless
                            // sleepFor returns false first.
                            for (int i = 0; i < 1000 && token.sleepFor(10ms); ++i) {
                            }
                            DMGValidator::Report report;
                            report.items.append(CheckItem::make("Mount", CheckStatus::fail, "canceled"));
                            return report;
                        });
    page.setChooser([&](QWidget*) { return std::optional(folder.filePath("Chosen.dmg")); });
    // The page must be shown, since isVisible is false for a child of a hidden widget.
    page.show();

    // Choosing a file just fills the drop box; the run starts with the Validate button.
    page.chooseButton()->click();
    EXPECT_EQ(page.dropBox()->fileName(), "Chosen.dmg");
    ASSERT_TRUE(page.dropBox()->validateButton()->isEnabled());
    page.dropBox()->validateButton()->click();
    EXPECT_TRUE(page.runningRow()->isVisible());
    EXPECT_EQ(page.runningText(), "Starting…");
    EXPECT_FALSE(page.dropBox()->validateButton()->isEnabled());
    EXPECT_TRUE(page.chooseButton()->isEnabled());

    speak = true;
    ASSERT_TRUE(waitFor([&] { return page.runningText() == "Mounting read-only…"; }));

    // A drop during the run stops it and validates the dropped file instead.
    ASSERT_TRUE(page.drop({QUrl::fromLocalFile(folder.filePath("Dropped.dmg"))}));
    EXPECT_EQ(page.dropBox()->fileName(), "Dropped.dmg");
    // speak is still true, so the second run may send its messages at once. The text can be read
    // here because the event loop has not turned since the drop.
    EXPECT_EQ(page.runningText(), "Starting…");
    // Both runs must be in the list before runs[1] is read. No third run is started, so the reads
    // below need no lock.
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard guard(lock);
        return runs.size() == 2;
    }));
    EXPECT_TRUE(runs[0].isCancelled());
    EXPECT_FALSE(runs[1].isCancelled());
    ASSERT_TRUE(waitFor([&] { return page.runningText() == "Mounting read-only…"; }));
    page.cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return !page.runningRow()->isVisible(); }));
    // The validator still returns a report with a failed row after Cancel; the page shows the
    // error row in place of that report.
    EXPECT_TRUE(page.errorRow()->isVisible());
    EXPECT_EQ(page.errorText(), "Validation was canceled.");
    EXPECT_FALSE(page.reportCard()->isVisible());
    EXPECT_TRUE(page.dropBox()->validateButton()->isEnabled());
}

// A file another job holds is refused; the page then names that file with its refusal, and the
// run or report of the file before never shows under its name.
TEST_F(ValidationWindow, ARefusedFileEndsTheRunOfTheFileBeforeAndShowsNoneOfItsReport) {
    const struct {
        const char* name;
        bool firstFinishes; // the file before is reported before the next arrives, or still runs
        bool handedOver;    // the next arrives by a hand-over, or by a drop
    } cases[] = {
        {"a hand-over while the file before runs", false, true},
        {"a drop while the file before runs", false, false},
        {"a hand-over after the file before was reported", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = folder.filePath(QStringLiteral("First.dmg"));
        const QString held = folder.filePath(QStringLiteral("Signing.dmg"));
        std::atomic<bool> release = false;
        std::atomic<bool> firstCancelled = false;
        std::atomic<bool> firstEnded = false;
        WorkspaceState workspace(SidebarItem::validation);
        ValidationView page(nullptr, workspace,
                            [&](const QString& path, const std::optional<QString>&,
                                const DMGValidator::ProgressHandler& progress,
                                const CancellationToken& token) {
                                progress(QStringLiteral("Checking ") + path);
                                while (!release && !token.isCancelled())
                                    QThread::msleep(5);
                                // Stored before firstEnded, so once firstEnded is seen as true
                                // this value is final.
                                firstCancelled = token.isCancelled();
                                DMGValidator::Report report;
                                // A passing report, so if it got through to the page it would show
                                // as a report card and fail the checks below.
                                report.items.append(CheckItem::make("Mount", CheckStatus::pass, path));
                                firstEnded = true;
                                return report;
                            });
        page.show();
        page.validate(first);
        ASSERT_TRUE(waitFor([&] { return page.runningText().startsWith("Checking"); }));
        if (c.firstFinishes) {
            release = true;
            ASSERT_TRUE(waitFor([&] { return page.reportCard()->isVisible(); }));
        }

        // A signing of the other file holds it.
        BusyDiskImages::Claim signing = BusyDiskImages::shared().claim(held);
        ASSERT_TRUE(signing);
        if (c.handedOver)
            ValidationHandOver::open(workspace, held);
        else
            ASSERT_TRUE(page.drop({QUrl::fromLocalFile(held)}));
        // Called twice: right after the refusal, and again once the earlier run has returned.
        const auto showsTheRefusalAlone = [&] {
            EXPECT_EQ(page.dropBox()->fileName(), "Signing.dmg");
            EXPECT_TRUE(page.errorRow()->isVisible());
            EXPECT_EQ(page.errorText(), BusyDiskImages::refusal(held));
            EXPECT_FALSE(page.runningRow()->isVisible());
            EXPECT_FALSE(page.reportCard()->isVisible());
            EXPECT_FALSE(page.state().report().has_value());
            EXPECT_TRUE(page.dropBox()->validateButton()->isEnabled());
        };
        showsTheRefusalAlone();

        // The run of the file before was stopped; whatever it still sends changes nothing.
        release = true;
        // If the stop had not worked, release would still let the run end, but with firstCancelled
        // false, which the next line catches.
        ASSERT_TRUE(waitFor([&] { return firstEnded.load(); }));
        EXPECT_EQ(firstCancelled.load(), !c.firstFinishes);
        // Gives a late result 50 ms of event loop to arrive before the page is checked again.
        QTest::qWait(50);
        showsTheRefusalAlone();
    }
}

TEST(ValidationCounts, CountAllRowsAndTheWarningsOnly) {
    DMGValidator::Report report;
    // Six rows with two warnings among them: failed, info and skipped rows add to the first number
    // but not to the second.
    for (CheckStatus status : {CheckStatus::pass, CheckStatus::warning, CheckStatus::fail,
                               CheckStatus::warning, CheckStatus::info, CheckStatus::skipped})
        report.items.append(CheckItem::make("Row", status, "detail"));
    EXPECT_EQ(ValidationView::countsText(report), "6 checks · 2 warnings");
    EXPECT_EQ(ValidationView::countsText({}), "0 checks · 0 warnings");
}

} // namespace
} // namespace vantle
