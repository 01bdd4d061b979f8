/*
 * Drives a Quick Create page inside the start window with clicks, keys and direct changes to its
 * state, and checks what its buttons, steps and keyboard focus do. Each test gets its page from
 * open(); most then call giveApp(), which records an app without loading a bundle. The widget in
 * stepContent() is a different one for each step, so a test fetches and casts it again after the
 * step has changed. Loads and builds end later, through the event loop, and are awaited with
 * waitFor().
 */
#include "Features/QuickCreate/QuickCreateView.h"

#include "AppBundle/AppBundleFixture.h"
#include "Application/AppFixture.h"
#include "Components/AppDropZone.h"
#include "Components/AppSummaryCard.h"
#include "Components/BuildResultPanel.h"
#include "Components/InspectorControls/NumberField.h"
#include "Components/TemplateCard.h"
#include "DesignSystem/ActivitySpinner.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/QuickCreate/QuickCreateConfigureStep.h"
#include "Features/QuickCreate/QuickCreateImportStep.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Features/QuickCreate/QuickCreateStepButton.h"
#include "Features/QuickCreate/QuickCreateStyleStep.h"
#include "Features/QuickCreate/SigningAdvice.h"
#include "Models/DesignTemplate.h"
#include "Platform/CancellationError.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// Turns the event loop until the condition holds, and gives false if it still doesn't after ten
// seconds. Blocking the thread instead would keep queued results from arriving.
bool waitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 10000);
}

// GoogleTest makes a new object of this type for each test, so no window, recorded preview or
// temporary folder is shared between tests.
struct QuickCreatePage : ::testing::Test, AppFixture {
    QTemporaryDir folder;

    // The start window showing a new Quick Create page.
    QuickCreateView& open() {
        MainWindow& window = startWindow();
        window.show();
        // Going home first makes the next selection a real change, so a call while the page is
        // already on screen still ends with a new page. The hand-over test relies on this; a
        // reference from an earlier call should not be used after it.
        window.workspace().setSelection(SidebarItem::home);
        window.workspace().setSelection(SidebarItem::quickCreate);
        auto* page = qobject_cast<QuickCreateView*>(window.page());
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this
        // function returns a reference.
        EXPECT_TRUE(page);
        EXPECT_TRUE(waitFor([&] { return page->isVisible(); }));
        return *page;
    }

    // Writes a bundle to disk for the tests that run a real load; giveApp() is enough for the
    // others. The folder and its contents are removed with the fixture.
    QString makeApp(const QString& name) {
        const QString path = folder.filePath(name + QStringLiteral(".app"));
        QVariantMap entries;
        entries.insert(QStringLiteral("CFBundleName"), name);
        // The sum is made a QString first: where + gives a QStringBuilder, going on to QVariant
        // would take two user-defined conversions, and C++ applies only one by itself.
        entries.insert(QStringLiteral("CFBundleIdentifier"), QString(QStringLiteral("com.example.") + name));
        entries.insert(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.1"));
        EXPECT_TRUE(test::makeAppBundle(path, entries));
        return path;
    }

    // Records an app as a load would, but synchronously and with a path that need not exist. No
    // signature is set, so the page treats it as still being inspected until a test calls
    // setSignature(). The project is a copy, and the change counts only once setApp() hands it
    // back to the state.
    static void giveApp(QuickCreateState& state, const QString& name = QStringLiteral("Notes")) {
        DMGProject project = state.project();
        AppInfo info;
        info.reference.path = QStringLiteral("/Apps/%1.app").arg(name);
        info.reference.name = name;
        project.setApp(info);
        state.setApp(project, info.reference.path);
    }
};

TEST_F(QuickCreatePage, ANewPageOpensOnImportWithOnlyItsOwnStepReachable) {
    QuickCreateView& page = open();
    EXPECT_EQ(page.state().step(), QuickCreateStep::importApp);
    for (const QuickCreateStep step : kQuickCreateSteps) {
        EXPECT_EQ(page.stepButton(step)->isEnabled(), step == QuickCreateStep::importApp) << int(step);
        EXPECT_EQ(page.stepButton(step)->accessibleName(), quickCreateStepTitle(step));
    }
    EXPECT_TRUE(page.continueButton()->isVisible());
    EXPECT_FALSE(page.continueButton()->isEnabled());
    EXPECT_FALSE(page.backButton()->isVisible());
    EXPECT_FALSE(page.createButton()->isVisible());
    // This pointer is used to the end of the test, so the import step must survive an app coming
    // and going. Only its card is made and removed; appCard() is null while there is no app.
    auto* importStep = qobject_cast<QuickCreateImportStep*>(page.stepContent());
    ASSERT_TRUE(importStep);
    EXPECT_TRUE(importStep->dropZone()->isVisible());
    EXPECT_FALSE(importStep->appCard());
    EXPECT_FALSE(importStep->errorRow()->isVisible());

    // Once an app is recorded every step opens, before its signature is known.
    giveApp(page.state());
    QCoreApplication::processEvents(); // widgets joining a shown page are shown on the next turn
    EXPECT_TRUE(page.continueButton()->isEnabled());
    for (const QuickCreateStep step : kQuickCreateSteps)
        EXPECT_TRUE(page.stepButton(step)->isEnabled()) << int(step);
    ASSERT_TRUE(importStep->appCard());
    EXPECT_TRUE(importStep->appCard()->spinner()->isVisible());
    EXPECT_FALSE(importStep->dropZone()->isVisible());

    // "Change…" brings the drop zone back and closes the later steps again.
    importStep->appCard()->changeButton()->click();
    EXPECT_FALSE(importStep->appCard());
    EXPECT_TRUE(importStep->dropZone()->isVisible());
    EXPECT_FALSE(page.continueButton()->isEnabled());
    EXPECT_FALSE(page.stepButton(QuickCreateStep::style)->isEnabled());
}

// Home hands an app over: the page takes it once when it comes into view and empties the field.
TEST_F(QuickCreatePage, AnAppHandedOverIsLoadedOnceAndTheFieldEmptied) {
    const QString app = makeApp(QStringLiteral("Notes"));
    // Set before the page exists, so this covers the hand-over found on first view. The last part
    // of the test covers one that arrives while the page is shown.
    startWindow().workspace().setPendingQuickCreateApp(app);
    QuickCreateView& page = open();
    EXPECT_FALSE(startWindow().workspace().pendingQuickCreateApp());
    // generation() counts the loads this page has started: 1 here, 0 for the page below that found
    // nothing waiting. The field is already empty at this point, although the load is still
    // running.
    EXPECT_EQ(page.appLoad().generation(), 1u);
    ASSERT_TRUE(waitFor([&] { return !page.state().loadingApp(); }));
    EXPECT_EQ(page.state().appPath(), app);
    EXPECT_EQ(page.state().project().app->name, "Notes");
    EXPECT_TRUE(page.state().signature());
    // A finished load leaves the page on the import step; moving on is up to the user.
    EXPECT_EQ(page.state().step(), QuickCreateStep::importApp);

    // Shown again, the page finds nothing waiting.
    QuickCreateView& again = open();
    EXPECT_EQ(again.appLoad().generation(), 0u);
    EXPECT_FALSE(again.state().hasApp());

    // A hand-over while the page is on screen is taken at once.
    startWindow().workspace().setPendingQuickCreateApp(app);
    EXPECT_FALSE(startWindow().workspace().pendingQuickCreateApp());
    EXPECT_EQ(again.appLoad().generation(), 1u);
    ASSERT_TRUE(waitFor([&] { return !again.state().loadingApp(); }));
    EXPECT_EQ(again.state().appPath(), app);
}

TEST_F(QuickCreatePage, AFailedLoadShowsTheInspectorsMessageUntilTheNextLoad) {
    QuickCreateView& page = open();
    const QString broken = folder.filePath(QStringLiteral("Broken.app"));
    // An empty folder with the right ending is enough to make the load fail, as there is no bundle
    // content to read.
    ASSERT_TRUE(QDir().mkpath(broken));
    page.appLoad().load(broken);
    ASSERT_TRUE(waitFor([&] { return !page.state().loadingApp(); }));
    auto* importStep = qobject_cast<QuickCreateImportStep*>(page.stepContent());
    EXPECT_TRUE(importStep->errorRow()->isVisible());
    EXPECT_TRUE(importStep->errorText().contains(QStringLiteral("Broken.app")))
        << importStep->errorText().toStdString();
    EXPECT_FALSE(page.state().hasApp());

    page.appLoad().load(makeApp(QStringLiteral("Notes")));
    // Checked without waiting: the old message has to go when the new load starts, not when it
    // ends.
    EXPECT_FALSE(importStep->errorRow()->isVisible());
}

SignatureReport developerIDApp() {
    SignatureReport report = SignatureReport::empty(SignatureReport::Target::app);
    report.isSigned = true;
    report.verifies = true;
    report.authorities = {QStringLiteral("Developer ID Application: Example (ABCDE12345)")};
    return report; // Hardened Runtime and the timestamp still warn
}

TEST_F(QuickCreatePage, TheSigningAdviceListsTheProblemsOfAnAppNotReadyForDownload) {
    SignatureReport adHoc = SignatureReport::empty(SignatureReport::Target::app);
    adHoc.isSigned = true;
    adHoc.verifies = true;
    adHoc.isAdHoc = true;
    struct Case {
        const char* name;
        std::optional<SignatureReport> signature;
        bool advice;
        bool spinner;
    };
    // All rows run on the same page in this order, so the last one also proves that advice shown
    // for the ad hoc app goes away again, and that the spinner stops as soon as any report is
    // there.
    const Case cases[] = {
        {"still inspected", std::nullopt, false, true},
        {"unsigned", SignatureReport::empty(SignatureReport::Target::app), true, false},
        {"ad hoc", adHoc, true, false},
        {"Developer ID", developerIDApp(), false, false},
    };
    QuickCreateView& page = open();
    giveApp(page.state());
    auto* importStep = qobject_cast<QuickCreateImportStep*>(page.stepContent());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.state().setSignature(c.signature);
        QCoreApplication::processEvents(); // widgets joining a shown page are shown on the next turn
        // advice() may be null, so a missing panel and a hidden one both count as not shown.
        EXPECT_EQ(importStep->advice() && importStep->advice()->isVisible(), c.advice);
        EXPECT_EQ(importStep->appCard()->spinner()->isVisible(), c.spinner);
    }
    // The last row left no advice on the page, so an unsigned report brings it back before its
    // lines are read.
    page.state().setSignature(SignatureReport::empty(SignatureReport::Target::app));
    EXPECT_EQ(importStep->advice()->problemLines(), QStringList{"Code signature: The app is not signed."});
}

TEST_F(QuickCreatePage, ChoosingAStyleMarksExactlyThatCardAndKeepsTheStep) {
    QuickCreateView& page = open();
    giveApp(page.state());
    page.continueButton()->click();
    ASSERT_EQ(page.state().step(), QuickCreateStep::style);
    auto* styleStep = qobject_cast<QuickCreateStyleStep*>(page.stepContent());
    ASSERT_TRUE(styleStep);
    ASSERT_EQ(styleStep->cards().size(), DesignTemplate::builtIn().size());
    // Collects the ID of every marked card instead of stopping at the first, so a mark left on the
    // old card would fail the comparison. cards() and cardIDs() run in the same order, and one
    // index serves both.
    const auto current = [&] {
        QStringList ids;
        for (qsizetype i = 0; i < styleStep->cards().size(); ++i) {
            if (styleStep->cards()[i]->showsCheckMark())
                ids << styleStep->cardIDs()[i];
        }
        return ids;
    };
    // The template the new project was made from shows as current at first.
    EXPECT_EQ(current(), QStringList{QStringLiteral("builtin.default")});

    QTest::mouseClick(styleStep->cards()[3], Qt::LeftButton);
    EXPECT_EQ(current(), QStringList{QStringLiteral("builtin.dark")});
    EXPECT_EQ(page.state().project().templateID, QStringLiteral("builtin.dark"));
    // The template changes the design but must not take the chosen app out of the project.
    EXPECT_EQ(page.state().project().app->name, "Notes");
    EXPECT_EQ(page.state().step(), QuickCreateStep::style);
}

// A template saved elsewhere (the export step's "Save as Template…") joins the grid at its end.
TEST_F(QuickCreatePage, TheStyleGridFollowsTheTemplateLibrary) {
    QuickCreateView& page = open();
    giveApp(page.state());
    page.state().setStep(QuickCreateStep::style);
    auto* styleStep = qobject_cast<QuickCreateStyleStep*>(page.stepContent());
    ASSERT_TRUE(styleStep);
    const DesignTemplate saved =
        DesignTemplate::fromProject(page.state().project(), QStringLiteral("Team Style"), QString());
    // A result that tests false means the template was saved. The grid is read right after it
    // without turning the event loop, so it has to follow the library within the call to save().
    ASSERT_FALSE(app.services().templates().save(saved));
    ASSERT_EQ(styleStep->cardIDs().size(), DesignTemplate::builtIn().size() + 1);
    EXPECT_EQ(styleStep->cardIDs().last(), saved.id);
    EXPECT_EQ(styleStep->cardIDs().first(), QStringLiteral("builtin.default"));

    QTest::mouseClick(styleStep->cards().last(), Qt::LeftButton);
    EXPECT_EQ(page.state().project().templateID, saved.id);
    EXPECT_TRUE(styleStep->cards().last()->showsCheckMark());
}

// "Open DMG" on the wizard's result panel hands the new DMG to the application's Finder preview;
// when neither it nor the desktop could open the DMG, the panel says so.
TEST_F(QuickCreatePage, OpenDMGShowsTheNewDMGInTheFinderPreviewAndSaysWhenNothingCouldOpenIt) {
    QuickCreateView& page = open();
    giveApp(page.state());
    page.state().setStep(QuickCreateStep::export_);
    finderPreviewFails = true;
    BuildResult built;
    built.outputURL = folder.filePath(QStringLiteral("Notes.dmg"));
    // The worker returns at once with a result that names a DMG, but no such file is written. It
    // holds its own copy of built, so it does not depend on the test's local variable while it
    // runs.
    page.state().setSession(std::make_shared<ExportSession>(
        BuildRequest{}, ExportSession::Purpose::export_, ExportSession::SuccessHandler{},
        [built](const BuildRequest&, BuildEventStream&, const CancellationToken&) { return built; }));
    // The panel is looked up again on each turn, since it may not exist yet when the wait begins.
    // The session must have finished as well, or the panel would not yet offer the result's
    // buttons.
    BuildResultPanel* panel = nullptr;
    ASSERT_TRUE(waitFor([&] {
        panel = page.findChild<BuildResultPanel*>();
        return panel && page.state().session()->finishedAt();
    }));

    // If no button has this label nothing is clicked, and the comparison below fails on an empty
    // list.
    for (DSButton* button : panel->findChildren<DSButton*>()) {
        if (button->label() == QStringLiteral("Open DMG"))
            button->click();
    }
    EXPECT_EQ(finderPreviews, QStringList{built.outputURL});
    EXPECT_TRUE(panel->shownTexts().contains(BuildResultPanel::openFailureNote()));
}

TEST_F(QuickCreatePage, CreateDMGWaitsWithAReasonWhileAnotherBuildOfTheWindowRuns) {
    QuickCreateView& page = open();
    giveApp(page.state());
    page.state().setStep(QuickCreateStep::export_);
    EXPECT_TRUE(page.createButton()->isVisible());
    EXPECT_TRUE(page.createButton()->isEnabled());
    EXPECT_FALSE(page.createReason()->isVisible());

    BuildRequest request;
    // This session goes to the workspace and not to the page's state, which makes it another
    // page's build: "Create DMG" stays visible but disabled, with the reason beside it and in its
    // tooltip. A session given to the state would be the wizard's own export.
    auto running = std::make_shared<ExportSession>(
        request, ExportSession::Purpose::export_, ExportSession::SuccessHandler{},
        [](const BuildRequest&, BuildEventStream&, const CancellationToken& cancellation) -> BuildResult {
            while (!cancellation.isCancelled())
                cancellation.sleepFor(std::chrono::milliseconds(5));
            throw CancellationError();
        });
    startWindow().workspace().setExport(running);
    EXPECT_FALSE(page.createButton()->isEnabled());
    EXPECT_TRUE(page.createReason()->isVisible());
    EXPECT_FALSE(page.createButton()->toolTip().isEmpty());

    running->cancel();
    // The button comes back only when the workspace no longer counts the build as running, which
    // is some time after cancel().
    ASSERT_TRUE(waitFor([&] { return !startWindow().workspace().buildRunning(); }));
    EXPECT_TRUE(page.createButton()->isEnabled());
    EXPECT_FALSE(page.createReason()->isVisible());
}

// The fault: Return in a number field both committed the number and pressed "Continue".
TEST_F(QuickCreatePage, ReturnInANumberFieldCommitsItWithoutPressingContinue) {
    QuickCreateView& page = open();
    giveApp(page.state());
    page.state().setStep(QuickCreateStep::configure);
    auto* configure = qobject_cast<QuickCreateConfigureStep*>(page.stepContent());
    ASSERT_TRUE(configure);
    QLineEdit* width = configure->widthField()->lineEdit();
    // A widget receives the keyboard focus only in the active window, so without this line
    // setFocus() below would not take effect.
    QApplication::setActiveWindow(page.window());
    width->setFocus();
    // With the old number selected, the typed digits replace it instead of being added to it.
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("700"));
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(page.state().project().window.width, 700);
    EXPECT_EQ(page.state().step(), QuickCreateStep::configure);

    // With a control that leaves the key alone, Return is the default button's.
    QuickCreateStepButton* button = page.stepButton(QuickCreateStep::configure);
    // Pressing this step button would lead to the configure step, where the page already is.
    // Reaching the export step therefore shows that Return went to "Continue".
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(page.state().step(), QuickCreateStep::export_);
}

// The fault: the footer's and stepper's buttons take no focus on a click, so a number typed without
// Return was thrown away with the step.
TEST_F(QuickCreatePage, ANumberTypedWithoutReturnCountsWhenAButtonChangesTheStep) {
    QuickCreateView& page = open();
    giveApp(page.state());
    QApplication::setActiveWindow(page.window());
    struct Case {
        const char* button;
        // A function instead of a pointer, so the button is looked up when it is clicked, after
        // the step has been set for that row.
        std::function<QAbstractButton*()> find;
        QuickCreateStep reached;
    };
    const Case cases[] = {
        {"Continue", [&] { return page.continueButton(); }, QuickCreateStep::export_},
        {"Back", [&] { return page.backButton(); }, QuickCreateStep::style},
        {"a step", [&] { return page.stepButton(QuickCreateStep::importApp); }, QuickCreateStep::importApp},
    };
    for (const Case& c : cases) {
        // Each click leaves the configure step, so each row goes back to it and fetches the new
        // step's width field.
        page.state().setStep(QuickCreateStep::configure);
        auto* configure = qobject_cast<QuickCreateConfigureStep*>(page.stepContent());
        ASSERT_TRUE(configure);
        QLineEdit* width = configure->widthField()->lineEdit();
        width->setFocus();
        width->selectAll();
        // The page keeps the width from the row before, so typing the same number again would pass
        // even if it were thrown away. From any other width the rows type 700, 720 and 700.
        const double typed = page.state().project().window.width == 700 ? 720 : 700;
        QTest::keyClicks(width, QString::number(typed));
        QTest::mouseClick(c.find(), Qt::LeftButton);
        EXPECT_EQ(page.state().step(), c.reached) << c.button;
        EXPECT_EQ(page.state().project().window.width, typed) << c.button;
    }
}

// The fault: the step holding the focus was replaced and the focus was left nowhere, so Return
// reached no button any more.
TEST_F(QuickCreatePage, AfterAStepChangeTheKeyboardGoesOnInTheNewStep) {
    QuickCreateView& page = open();
    giveApp(page.state());
    QApplication::setActiveWindow(page.window());
    page.state().setStep(QuickCreateStep::style);
    auto* style = qobject_cast<QuickCreateStyleStep*>(page.stepContent());
    ASSERT_TRUE(style);
    style->cards().first()->setFocus();
    // Return on a card moves on to the next step, while a mouse click on one only chooses the
    // style.
    QTest::keyClick(style->cards().first(), Qt::Key_Return);
    ASSERT_EQ(page.state().step(), QuickCreateStep::configure);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(page.stepContent()->isAncestorOf(focus));

    // The key goes to whatever took the focus, as it would for a user who goes on typing. That
    // must be a control which lets Return through: a number field would keep it and the step would
    // not change.
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(page.state().step(), QuickCreateStep::export_);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(page.isAncestorOf(QApplication::focusWidget()));
}

TEST_F(QuickCreatePage, ChangeLeavesTheKeyboardOnTheImportStep) {
    QuickCreateView& page = open();
    QApplication::setActiveWindow(page.window());
    giveApp(page.state());
    auto* import = qobject_cast<QuickCreateImportStep*>(page.stepContent());
    ASSERT_TRUE(import && import->appCard());
    import->appCard()->changeButton()->setFocus();
    // The click removes the card together with the button that has the focus, so the page has to
    // find the focus a new place. Space is used because it presses the focused button itself.
    QTest::keyClick(import->appCard()->changeButton(), Qt::Key_Space);
    ASSERT_FALSE(page.state().hasApp());
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(page.isAncestorOf(QApplication::focusWidget()));
}

// The fault: every text field counted as using Return, so the names never pressed "Continue".
TEST_F(QuickCreatePage, ReturnInANameFieldPressesContinue) {
    QuickCreateView& page = open();
    giveApp(page.state());
    QApplication::setActiveWindow(page.window());
    // The first round ends on the export step, so the second goes back to configure and takes the
    // volume name field from the new step.
    for (const bool volume : {false, true}) {
        page.state().setStep(QuickCreateStep::configure);
        auto* configure = qobject_cast<QuickCreateConfigureStep*>(page.stepContent());
        ASSERT_TRUE(configure);
        QLineEdit* field = volume ? configure->volumeNameField() : configure->fileNameField();
        field->setFocus();
        // The field holds an unfinished edit when Return arrives. A number field would use the key
        // to commit its value; a name field must still let it reach "Continue".
        QTest::keyClicks(field, QStringLiteral("X"));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(page.state().step(), QuickCreateStep::export_) << volume;
    }
}

TEST_F(QuickCreatePage, StepButtonsTellWhereTheyStandToAScreenReader) {
    QuickCreateView& page = open();
    giveApp(page.state());
    page.state().setStep(QuickCreateStep::configure);
    // "Completed" goes by position alone: the page jumped straight to configure, and the style
    // step counts as completed although it was never shown. A step after the current one gets only
    // its number.
    EXPECT_EQ(page.stepButton(QuickCreateStep::importApp)->accessibleDescription(), "Step 1 of 4, completed");
    EXPECT_EQ(page.stepButton(QuickCreateStep::style)->accessibleDescription(), "Step 2 of 4, completed");
    EXPECT_EQ(page.stepButton(QuickCreateStep::configure)->accessibleDescription(), "Step 3 of 4, current");
    EXPECT_EQ(page.stepButton(QuickCreateStep::export_)->accessibleDescription(), "Step 4 of 4");
}

} // namespace
} // namespace vantle
