/*
 * Drives the progress panel, the result panel and the log view from a scripted session instead of
 * a real build. A test changes session.current, calls publish() and reads back texts, row states
 * and buttons; what is set before a panel is built shows without a publish. Elapsed time comes
 * from a clock lambda, so no test waits for real seconds. Further tests cover where Escape and
 * Return are taken, how a growing log keeps its scroll position, and how the notes word failures
 * and leftovers.
 */
#include "Components/BuildProgressPanel.h"
#include "Components/BuildResultPanel.h"
#include "Components/DurationText.h"
#include "Components/LogDisclosure.h"
#include "Components/LogView.h"
#include "DMGEngine/QtPrinters.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/LinearProgress.h"
#include "DesignSystem/Typo.h"
#include "ScriptedExportSession.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace vantle;
using vantle::testing::ScriptedExportSession;

namespace {

// Elapsed times below are the injected clock's time minus this one, so kStart.addSecs(59) reads
// "59s".
const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

QList<BuildStep> allSteps() {
    return QList<BuildStep>(kAllBuildSteps.begin(), kAllBuildSteps.end());
}

// A run with all steps planned; step, progress and completed keep their defaults, which the panel
// shows as the first row being current and a bar that sweeps.
ExportSessionState started() {
    ExportSessionState state;
    state.fileName = "Example 1.0.dmg";
    state.startedAt = kStart;
    state.plannedSteps = allSteps();
    return state;
}

// The 12'300'000 bytes appear as "12.3 MB", so sizes count in decimal megabytes. checksumVerified
// keeps its default, which the facts show as "Not checked".
BuildResult result(std::optional<MountTestReport> mountTest = std::nullopt) {
    BuildResult r;
    r.outputURL = "/tmp/out/Example.dmg";
    r.byteSize = 12'300'000;
    r.mountTest = mountTest;
    r.duration = 75;
    return r;
}

// The values are matched to the members by position, so a member added or moved in MountTestReport
// changes what they mean. Tests that need a failed check clear one flag by name.
MountTestReport passing() {
    return MountTestReport{true, true, true, true, true, true, std::nullopt};
}

} // namespace

TEST(DurationText, SecondsBelowAMinuteThenMinutesAndSeconds) {
    // Seconds are rounded before they are split: 59.4 stays "59s", while 59.5 becomes 60 and so
    // "1m". Negative values count as zero. A remainder of zero is dropped, and minutes never turn
    // into hours: 4500 / 60 is 75, and 4501 leaves 1 second over.
    const std::pair<double, const char*> table[] = {
        {0, "0s"},  {-5, "0s"},    {59.4, "59s"}, {59.5, "1m"},
        {60, "1m"}, {65, "1m 5s"}, {4500, "75m"}, {4501, "75m 1s"},
    };
    for (const auto& [seconds, text] : table)
        EXPECT_EQ(DurationText::abbreviated(seconds), text) << seconds;
}

TEST(ExportSessionState, OverallFractionFollowsThePlannedSteps) {
    ExportSessionState state = started();
    state.step = BuildStep::createImage;
    state.progress = 0.5;
    // createImage is the fourth of 11 planned steps: three whole steps before it and half of its
    // own make 3.5 / 11. The completed list is not filled here, so the place in the plan decides.
    EXPECT_NEAR(*state.overallFraction(), 3.5 / 11, 1e-12);
    // A current step that is not in the plan has no place to count from, so there is no fraction
    // at all rather than 0.
    state.plannedSteps.removeAll(BuildStep::createImage);
    EXPECT_FALSE(state.overallFraction());
    state = started();
    // Success gives exactly 1, although the last step has no progress set.
    state.phase = ExportSessionState::Phase::succeeded;
    state.step = BuildStep::finish;
    EXPECT_EQ(state.overallFraction(), 1.0);
}

TEST(BuildProgressPanel, ShowsARunFromItsFirstStepToAReportedProgress) {
    ScriptedExportSession session;
    session.current = started();
    BuildProgressPanel panel(&session);
    // The clock lambda reads this variable by reference, so time moves only when the test assigns
    // to it. No publish follows setClock(), so the new clock has to count at once.
    QDateTime now = kStart.addSecs(3);
    panel.setClock([&] { return now; });

    EXPECT_EQ(panel.titleText(), "Creating Example 1.0.dmg");
    EXPECT_EQ(panel.stepText(), "Preparing work folder…");
    EXPECT_EQ(panel.elapsedText(), "3s");
    ASSERT_EQ(panel.stepRowCount(), 11);
    EXPECT_EQ(panel.rowState(0), BuildProgressPanel::RowState::current);
    EXPECT_EQ(panel.rowState(1), BuildProgressPanel::RowState::pending);
    EXPECT_TRUE(panel.progressBar()->isIndeterminate());

    session.current.completed = {BuildStep::prepare, BuildStep::copyApp, BuildStep::background};
    session.current.step = BuildStep::createImage;
    session.current.progress = 0.5;
    session.publish();
    EXPECT_NEAR(*panel.progressBar()->fraction(), 3.5 / 11, 1e-12);
    EXPECT_EQ(panel.rowState(2), BuildProgressPanel::RowState::completed);
    EXPECT_EQ(panel.rowState(3), BuildProgressPanel::RowState::current);
    EXPECT_EQ(panel.rowPercent(3), "50%");

    session.current.step = BuildStep::mount;
    session.current.progress.reset();
    session.publish();
    EXPECT_TRUE(panel.progressBar()->isIndeterminate());
    // The step with the percentage is no longer the current one; its old 50% must go rather than
    // stay on show.
    EXPECT_EQ(panel.rowPercent(3), "");

    now = kStart.addSecs(59);
    session.publish();
    EXPECT_EQ(panel.elapsedText(), "59s");
    // One second after "59s" the text changes its form, with no "0s" behind the minute.
    now = kStart.addSecs(60);
    session.publish();
    EXPECT_EQ(panel.elapsedText(), "1m");
}

// The elapsed time and the step's percentage count in place: their width stays while their digits
// change, so the header and the row do not shift every second.
TEST(BuildProgressPanel, ElapsedTimeAndPercentageKeepTheirWidthWhileTheyCount) {
    ScriptedExportSession session;
    session.current = started();
    session.current.step = BuildStep::createImage;
    session.current.progress = 0.11;
    BuildProgressPanel panel(&session);
    QDateTime now = kStart.addSecs(11);
    panel.setClock([&] { return now; });
    // A steady width rests on this font giving all digits the same width. In many proportional
    // fonts "11" is clearly narrower than "48" or "80", which is why these numbers are used.
    EXPECT_EQ(panel.elapsedLabel()->font(), DS::Typo::numeric());
    EXPECT_EQ(panel.rowPercentLabel(3)->font(), DS::Typo::numeric());
    const int elapsedWidth = panel.elapsedLabel()->sizeHint().width();
    const int percentWidth = panel.rowPercentLabel(3)->sizeHint().width();
    ASSERT_EQ(panel.rowPercent(3), "11%");

    now = kStart.addSecs(48);
    session.current.progress = 0.8;
    session.publish();
    // Makes sure the texts did change; a panel that had not updated would keep its widths as well.
    ASSERT_EQ(panel.elapsedText(), "48s");
    ASSERT_EQ(panel.rowPercent(3), "80%");
    EXPECT_EQ(panel.elapsedLabel()->sizeHint().width(), elapsedWidth);
    EXPECT_EQ(panel.rowPercentLabel(3)->sizeHint().width(), percentWidth);
}

// To a screen reader the bar is a progress bar whose value is the overall percentage. A bar that
// sweeps has no value to give: it is busy, its value indeterminate (not a 0 to be read as 0 %), and
// its value text says in words that the work goes on; so also when a step without progress follows
// one with it.
TEST(BuildProgressPanel, TheBarIsAProgressBarWhoseValueIsAPercentageOrNoneWhileItSweeps) {
    ScriptedExportSession session;
    session.current = started();
    BuildProgressPanel panel(&session);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(panel.progressBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface* value = bar->valueInterface();
    ASSERT_NE(value, nullptr);
    // The bar's interface and its value interface are fetched once and used throughout, so they
    // have to follow the bar's later states. The label tells which of the two calls failed.
    const auto expectSweeping = [&](const char* when) {
        EXPECT_FALSE(value->currentValue().isValid()) << when;
        EXPECT_TRUE(bar->state().busy) << when;
        EXPECT_TRUE(bar->state().checkStateMixed) << when;
        EXPECT_EQ(bar->text(QAccessible::Value), "In progress") << when;
    };
    expectSweeping("at the start");

    session.current.completed = {BuildStep::prepare, BuildStep::copyApp, BuildStep::background};
    session.current.step = BuildStep::createImage;
    session.current.progress = 0.5; // 3.5 of 11 steps: 31.8 %
    session.publish();
    EXPECT_EQ(value->minimumValue().toDouble(), 0);
    EXPECT_EQ(value->maximumValue().toDouble(), 100);
    // 31.8 is rounded to 32, in the number and in the spoken text alike.
    EXPECT_EQ(value->currentValue().toDouble(), 32);
    EXPECT_EQ(bar->text(QAccessible::Value), "32%");
    EXPECT_FALSE(bar->state().busy);
    EXPECT_FALSE(bar->state().checkStateMixed);

    // The bar had a value a moment ago; the missing progress must take it back to sweeping rather
    // than leave the 32 in place.
    session.current.completed << BuildStep::createImage;
    session.current.step = BuildStep::mountTest;
    session.current.progress.reset();
    session.publish();
    expectSweeping("during a step without progress");
}

TEST(BuildProgressPanel, ListsOnlyPlannedStepsAndNamesAFinderPreview) {
    ScriptedExportSession session;
    session.current = started();
    session.current.purpose = ExportSessionState::Purpose::finderPreview;
    session.current.plannedSteps.removeAll(BuildStep::verify);
    session.current.plannedSteps.removeAll(BuildStep::mountTest);
    BuildProgressPanel panel(&session);
    // Rows come from the plan: 11 steps less the two removed leave 9.
    EXPECT_EQ(panel.stepRowCount(), 9);
    EXPECT_EQ(panel.titleText(), "Building Finder preview");
}

TEST(BuildProgressPanel, CancelAndEscapeCancelTheSession) {
    ScriptedExportSession session;
    session.current = started();
    BuildProgressPanel panel(&session);
    // The panel has to be visible, because a hidden one leaves Escape alone.
    panel.show();
    panel.cancelButton()->click();
    EXPECT_EQ(session.cancels, 1);
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(session.cancels, 2);
}

namespace {

// A field that takes Escape for itself, as a name field that ends its edit with it does.
class FieldTakingEscape : public QLineEdit {
protected:
    // A key event arrives accepted, so returning without ignore() keeps Escape here and it does
    // not travel on to the parent widgets. Other keys edit the text as usual.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Escape)
            QLineEdit::keyPressEvent(event);
    }
};

// The panel in a page of a window, beside a button and fields of the page, a dialog of that
// window, and a second window.
struct PanelWindow {
    // Declared ahead of window, so it is destroyed after it: members go in reverse order, and the
    // panel inside the window holds a pointer to this session.
    ScriptedExportSession session;
    QWidget window;
    // These widgets have no parent until the constructor adds them to the page's layout; from then
    // on the window owns and deletes them.
    QPushButton* button = new QPushButton(QStringLiteral("Export"));
    QLineEdit* field = new QLineEdit;
    FieldTakingEscape* fieldTakingEscape = new FieldTakingEscape;
    BuildProgressPanel* panel;
    // A child of window and a member too. It is declared after window, so it is destroyed first
    // and takes itself off the window's list of children, which keeps it from being deleted twice.
    QDialog dialog{&window};
    QLineEdit* dialogField = new QLineEdit(&dialog);
    QWidget otherWindow;
    QLineEdit* otherField = new QLineEdit(&otherWindow);

    PanelWindow() {
        session.current = started();
        panel = new BuildProgressPanel(&session);
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        for (QWidget* widget : {static_cast<QWidget*>(button), static_cast<QWidget*>(field),
                                static_cast<QWidget*>(fieldTakingEscape), static_cast<QWidget*>(panel)})
            layout->addWidget(widget);
        (new QVBoxLayout(&window))->addWidget(page);
        window.show();
        otherWindow.show();
    }
};

} // namespace

// Escape cancels wherever the focus is in the panel's window, as after a click on a button of the
// page; a control, a dialog or another window that takes the key keeps it, and a hidden panel
// (its page left) leaves it alone.
TEST(BuildProgressPanel, EscapeAnywhereInItsWindowCancelsUnlessSomethingElseTakesIt) {
    struct Case {
        const char* where;
        std::function<QWidget*(PanelWindow&)> focus; // the focused widget, in the window that gets the key
        int cancels;
    };
    const Case cases[] = {
        {"on a button of the page", [](PanelWindow& w) { return w.button; }, 1},
        {"on the panel's own button", [](PanelWindow& w) { return w.panel->cancelButton(); }, 1},
        {"in a field that leaves Escape alone", [](PanelWindow& w) { return w.field; }, 1},
        {"nowhere in the window", [](PanelWindow& w) { return &w.window; }, 1},
        {"in a field that takes Escape", [](PanelWindow& w) { return w.fieldTakingEscape; }, 0},
        {"in a dialog of the window",
         [](PanelWindow& w) {
             // Opened in this case alone: the dialog has a window handle to send the key to only
             // once it is shown, and the other cases are about the page without it.
             w.dialog.show();
             return w.dialogField;
         },
         0},
        {"in another window", [](PanelWindow& w) { return w.otherField; }, 0},
        {"with the panel hidden",
         [](PanelWindow& w) {
             // The focus is on the same button as in the first case, so only the panel's
             // visibility makes the difference between 1 and 0.
             w.panel->hide();
             return w.button;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Each case gets new windows, since some hide the panel or open the dialog, and the
        // cancels have to start from zero.
        PanelWindow w;
        QWidget* focus = c.focus(w);
        // The case that returns the window itself stands for no control having the focus, so
        // nothing is given the focus there.
        if (focus->isWindow())
            focus->clearFocus();
        else
            focus->setFocus();
        // The key goes to the window, not to the widget, so Qt delivers it to the focused control
        // as it would a real key press. windowHandle() is null for a window that was never shown,
        // hence the show() calls beforehand.
        QTest::keyClick(focus->window()->windowHandle(), Qt::Key_Escape);
        EXPECT_EQ(w.session.cancels, c.cancels);
    }
    // Shown again, the panel takes Escape again.
    PanelWindow w;
    w.panel->hide();
    w.panel->show();
    QTest::keyClick(w.window.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(w.session.cancels, 1);
}

TEST(BuildProgressPanel, ALogThatGrowsFollowsItsNewestLineUnlessScrolledUp) {
    ScriptedExportSession session;
    session.current = started();
    BuildProgressPanel panel(&session);
    // Small enough that the log overflows its view; without a scroll range every position would be
    // the end.
    panel.resize(500, 500);
    panel.show();
    LogView* view = panel.log()->logView();
    // Lines that came while the disclosure was closed show their newest once it opens.
    for (int i = 0; i < 30; ++i) {
        session.current.log << QStringLiteral("line %1").arg(i);
        session.publish();
    }
    panel.log()->setOpen(true);
    // Layout and scroll range may settle only in posted events, so these have to run before the
    // position is read.
    QApplication::processEvents();
    EXPECT_TRUE(view->isScrolledToEnd());
    for (int i = 30; i < 60; ++i)
        session.current.log << QStringLiteral("line %1").arg(i);
    session.publish();
    QApplication::processEvents();
    EXPECT_TRUE(view->isScrolledToEnd());
    // The view was at its end when it closed, so the 30 lines that arrive meanwhile must not count
    // as the reader having scrolled up.
    panel.log()->setOpen(false);
    for (int i = 60; i < 90; ++i) {
        session.current.log << QStringLiteral("line %1").arg(i);
        session.publish();
    }
    panel.log()->setOpen(true);
    QApplication::processEvents();
    EXPECT_TRUE(view->isScrolledToEnd()) << "reopened";

    // Scrolled up to read, the reader keeps their place while the build goes on.
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    // A plain scroll value will do here because lines are only added below. Where the top of the
    // log changes too, the text in view has to be compared, as the LogView test does.
    const int reading = view->verticalScrollBar()->value();
    // The same text is already in the log; what counts is that the list has grown, not that the
    // line is new.
    session.current.log << QStringLiteral("line 60");
    session.publish();
    EXPECT_FALSE(view->isScrolledToEnd());
    EXPECT_EQ(view->verticalScrollBar()->value(), reading);
}

// A reader who scrolled up keeps the lines in front of them whichever way the log grows (grown
// lines handed over anew, appended, or its oldest lines making way for a note); scrolled back to
// the end, the view follows the newest line again.
TEST(LogView, FollowsTheNewestLineOnlyWhileItStandsAtTheEnd) {
    // Shared by the lambdas below through references and set back to 0 for each way of growing, so
    // every run starts with the same numbers.
    int numbered = 0;
    // The next ten lines, each named by its own number.
    const auto more = [&numbered] {
        QStringList lines;
        for (int i = 0; i < 10; ++i)
            lines << QStringLiteral("line %1").arg(++numbered);
        return lines;
    };
    const struct {
        const char* name;
        std::function<void(LogView&)> grow;
    } ways[] = {
        {"grown lines set", [&](LogView& view) { view.setLines(view.lines() + more()); }},
        {"lines appended", [&](LogView& view) { view.appendLines(more()); }},
        {"oldest lines replaced by a note",
         [&](LogView& view) {
             // Ten lines join at the end and the first ten become one note: 60 lines go to 70 and
             // then to 61. What the reader sees moves up by nine lines, so an unchanged scroll
             // value would show other text.
             view.appendLines(more());
             view.replaceFirstLines(10, {QStringLiteral("%1 earlier lines are not shown").arg(numbered)});
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        numbered = 0;
        LogView view;
        view.resize(400, LogDisclosure::kLogHeight);
        view.show();
        // Until the window is exposed, its size and scroll range are not final, and the text
        // positions read below would mean little.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setLines(more() + more() + more() + more() + more() + more());
        // Gives the text of the line at height y in the viewport, which identifies the reader's
        // place even when the lines above it change.
        const auto lineAt = [&view](int y) { return view.cursorForPosition(QPoint(20, y)).block().text(); };
        way.grow(view);
        EXPECT_TRUE(view.isScrolledToEnd());

        // The reader pages up, as a click on the scroll bar's track does.
        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        ASSERT_FALSE(view.isScrolledToEnd());
        const QString reading = lineAt(4);
        way.grow(view);
        EXPECT_FALSE(view.isScrolledToEnd());
        EXPECT_EQ(lineAt(4), reading);

        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        // Back at the end, the view must follow again without any call that says so; the position
        // alone decides.
        way.grow(view);
        EXPECT_TRUE(view.isScrolledToEnd());
        // A point just above the lower edge falls in the last line in view, so the newest line has
        // to be really visible there.
        EXPECT_EQ(lineAt(view.viewport()->height() - 12), view.lines().last());

        // Lines that are not the old ones grown leave nothing of what was read.
        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        // The numbers have run on, so none of these lines match those shown before. The view
        // treats them as a new log and goes to the end, although the reader had paged up.
        view.setLines(more() + more() + more() + more() + more() + more());
        EXPECT_TRUE(view.isScrolledToEnd());
    }
}

TEST(BuildResultPanel, FactsOfAResult) {
    using Fact = BuildResultPanel::Fact;
    EXPECT_EQ(BuildResultPanel::facts(result()), (QList<Fact>{{"File", "Example.dmg"},
                                                              {"Size", "12.3 MB"},
                                                              {"Location", "/tmp/out"},
                                                              {"Checksum", "Not checked"}}));
    BuildResult verified = result(passing());
    verified.checksumVerified = true;
    const QList<Fact> facts = BuildResultPanel::facts(verified);
    // Asserted because the lines below index into the list. The fifth fact exists only when the
    // result carries a mount test; the plain result above has four.
    ASSERT_EQ(facts.size(), 5);
    EXPECT_EQ(facts[3].value, "Verified");
    EXPECT_EQ(facts[4].value, "Passed — app, Applications link, background and icon positions found");

    MountTestReport failedCheck = passing();
    failedCheck.layoutPresent = false;
    MountTestReport badSignature = passing();
    badSignature.appSignatureValid = false;
    // One cleared flag is enough, and a bad app signature counts the same as a missing layout.
    // Both give the same sentence, with no word on which check failed.
    for (const MountTestReport& report : {failedCheck, badSignature})
        EXPECT_EQ(BuildResultPanel::facts(result(report))[4].value,
                  "Problems found — run Validate for details");
}

TEST(BuildResultPanel, ActionsFollowTheCallbacksAndReturnPressesDoneOnlyOnSuccess) {
    ScriptedExportSession session;
    session.current = started();
    session.current.phase = ExportSessionState::Phase::succeeded;
    session.current.result = result();
    session.current.log = {"done"};
    // Empty braces leave both optional actions out. The first flag adds "Validate" and the second
    // "Create Another", as the panel below and the test with {true, false} show.
    BuildResultPanel panel(&session, {});
    QSignalSpy done(&panel, &BuildResultPanel::doneRequested);
    EXPECT_EQ(panel.buttonLabels(), (QStringList{"Reveal in Finder", "Open DMG", "Done"}));
    QTest::keyClick(&panel, Qt::Key_Return);
    EXPECT_EQ(done.count(), 1);

    BuildResultPanel everything(&session, {true, true});
    EXPECT_EQ(everything.buttonLabels(),
              (QStringList{"Reveal in Finder", "Open DMG", "Validate", "Create Another", "Done"}));

    session.current.phase = ExportSessionState::Phase::failed;
    session.current.failureMessage = "hdiutil failed (exit code 1).";
    session.current.result.reset();
    // The same panel goes from success to failure, so its buttons have to be replaced, not just
    // added to.
    session.publish();
    EXPECT_EQ(panel.buttonLabels(), QStringList{"OK"});
    QTest::keyClick(&panel, Qt::Key_Return);
    // Still the 1 from the success above: Return must not dismiss a failure that may not have been
    // read.
    EXPECT_EQ(done.count(), 1);

    session.current.phase = ExportSessionState::Phase::cancelled;
    session.publish();
    QTest::keyClick(&panel, Qt::Key_Return);
    EXPECT_EQ(done.count(), 1);
}

TEST(BuildResultPanel, ReturnInATextFieldOutsideThePanelIsNotTaken) {
    ScriptedExportSession session;
    session.current = started();
    session.current.phase = ExportSessionState::Phase::succeeded;
    session.current.result = result();
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* field = new QLineEdit;
    layout->addWidget(field);
    auto* panel = new BuildResultPanel(&session, {});
    layout->addWidget(panel);
    QSignalSpy done(panel, &BuildResultPanel::doneRequested);
    page.show();
    field->setFocus();
    // The field and the panel share a page, so a Return shortcut that covered the whole window
    // would fire here. Unlike Escape during a build, Return belongs to the panel only.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(done.count(), 0);
}

TEST(BuildResultPanel, AFailureSaysWhereAKeptWorkFolderIs) {
    EXPECT_TRUE(BuildResultPanel::failureNote(std::nullopt).startsWith("Nothing was left behind"));
    const QString kept = BuildResultPanel::failureNote(QString("/tmp/Vantle-1234"));
    EXPECT_FALSE(kept.contains("Nothing was left behind"));
    EXPECT_TRUE(kept.contains("/tmp/Vantle-1234"));

    ScriptedExportSession session;
    session.current = started();
    session.current.phase = ExportSessionState::Phase::failed;
    session.current.failureMessage = "The app could not be copied.";
    session.current.keptWorkFolder = "/tmp/Vantle-1234";
    BuildResultPanel panel(&session, {});
    // The panel has to show the very sentence that the static function builds, so the note checked
    // above serves as the expected text.
    EXPECT_TRUE(panel.shownTexts().contains(kept));
    EXPECT_TRUE(panel.log()->isHidden()); // an empty log has no disclosure
}

TEST(BuildResultPanel, TheNotesNameWhatTheCleanUpLeftBehindAndClaimNothingElse) {
    const QString kept = "/tmp/vantle-0/Vantle-1";
    const QStringList left{"/tmp/vantle-0/Vantle-1/mnt", "/tmp/vantle-0/Vantle-1/staging/Locked"};
    // The texts in says must appear in the note and those in never must not. The second list
    // guards against claims that the case makes false: with a volume still attached, the note may
    // not say that images were ejected.
    const struct {
        const char* rule;
        std::optional<QString> kept;
        QStringList left;
        QStringList says;
        QStringList never;
    } cases[] = {
        {"nothing left", std::nullopt, {}, {"Nothing was left behind"}, {"kept", "could not"}},
        {"kept on purpose", kept, {}, {"Disk images were ejected", kept}, {"Nothing was left"}},
        {"not removed",
         std::nullopt,
         left,
         {left[0], left[1], "could not be removed"},
         {"Nothing", "ejected"}},
        {"kept with a volume still attached", kept, left.mid(0, 1), {kept, left[0]}, {"Nothing", "ejected"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const QString note = BuildResultPanel::failureNote(c.kept, c.left);
        for (const QString& text : c.says)
            EXPECT_TRUE(note.contains(text)) << note.toStdString();
        for (const QString& text : c.never)
            EXPECT_FALSE(note.contains(text)) << note.toStdString();
        EXPECT_TRUE(note.contains("Your app was not changed."));
    }
    EXPECT_EQ(BuildResultPanel::cancellationNote({}),
              "Temporary files were removed and disk images ejected.");
    const QString cancelled = BuildResultPanel::cancellationNote(left);
    EXPECT_TRUE(cancelled.contains(left[1]));
    // These words are part of the sentence for a complete clean-up above, so their absence shows
    // that leftovers get a wording of their own.
    EXPECT_FALSE(cancelled.contains("were removed and"));
}

TEST(BuildResultPanel, RevealAndOpenGoThroughTheInjectedActions) {
    ScriptedExportSession session;
    session.current = started();
    session.current.phase = ExportSessionState::Phase::succeeded;
    session.current.result = result();
    BuildResultPanel panel(&session, {true, false});
    QStringList calls;
    // With both actions injected, the clicks only record their paths and neither Finder nor a disk
    // image is opened.
    panel.setRevealer([&](const QString& path) { calls << "reveal " + path; });
    panel.setOpener([&](const QString& path, const std::function<void()>&) { calls << "open " + path; });
    QSignalSpy validate(&panel, &BuildResultPanel::validateRequested);
    // Clicks all buttons but "Done" in the order they are found; the expected calls rely on reveal
    // coming before open.
    for (QPushButton* button : panel.findChildren<QPushButton*>()) {
        if (button->text() != "Done")
            button->click();
    }
    EXPECT_EQ(calls, (QStringList{"reveal /tmp/out/Example.dmg", "open /tmp/out/Example.dmg"}));
    ASSERT_EQ(validate.count(), 1);
    EXPECT_EQ(validate.at(0).at(0).toString(), "/tmp/out/Example.dmg");
}

// "Open DMG" learns its outcome later: a failure is said under the actions, also once the block
// has been built again, and a new attempt takes the sentence away until it fails too.
TEST(BuildResultPanel, OpenDMGSaysUnderTheActionsWhenNothingCouldOpenIt) {
    ScriptedExportSession session;
    session.current = started();
    session.current.phase = ExportSessionState::Phase::succeeded;
    session.current.result = result();
    // On the heap rather than the stack, so that the end of the test can delete it while the
    // stored callback lives on.
    auto* panel = new BuildResultPanel(&session, {});
    // Keeps the panel's failure callback beyond the click, which lets the test decide when the
    // attempt fails.
    std::function<void()> couldNotOpen;
    panel->setOpener([&](const QString&, std::function<void()> failed) { couldNotOpen = std::move(failed); });
    const auto saysIt = [&] { return panel->shownTexts().contains(BuildResultPanel::openFailureNote()); };
    // Looks the button up again on each use, because a publish can build the block anew and a kept
    // pointer would then point to a deleted button.
    const auto openDMG = [&] {
        for (DSButton* button : panel->findChildren<DSButton*>()) {
            if (button->label() == "Open DMG")
                button->click();
        }
    };

    openDMG();
    ASSERT_TRUE(couldNotOpen);
    EXPECT_FALSE(saysIt()) << "nothing is said before the outcome is known";
    couldNotOpen();
    EXPECT_TRUE(saysIt());
    EXPECT_EQ(panel->shownTexts().last(), BuildResultPanel::openFailureNote()) << "under the actions";
    // A log that was empty until now makes the panel build its block again, and the sentence has
    // to survive that.
    session.current.log = {"Saved"};
    session.publish();
    EXPECT_TRUE(saysIt()) << "the block built again";

    openDMG();
    EXPECT_FALSE(saysIt());
    couldNotOpen();
    EXPECT_TRUE(saysIt());

    // An answer that arrives after the panel went reaches nothing.
    openDMG();
    // No expectation follows the call after this: the test holds if a callback that outlives its
    // panel does not reach into the deleted object.
    delete panel;
    couldNotOpen();
}
