#include "Features/Export/ExportCenterView.h"

#include "Application/AppFixture.h"
#include "Components/BuildProgressPanel.h"
#include "Components/BuildResultPanel.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/LinearProgress.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Export/ExportPreflightView.h"
#include "Features/Exporting/ExportNames.h"
#include "Features/Exporting/ExportPlannerProblem.h"
#include "Features/Exporting/RunningBuilds.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "Features/Shell/ModeTabs.h"
#include "Features/Shell/StatusBar.h"
#include "Persistence/PresetLibrary.h"
#include "Services/BusyDiskImages.h"
#include "Support/AccessibleText.h"
#include "Support/TabWalk.h"
#include "Support/WritesFail.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::ScriptedBuild;
using test::waitUntil;

// A document window whose project has an app and a destination folder, so "Export DMG" asks
// nothing; its builds are scripted by the test.
struct ExportPageTest : ::testing::Test, AppFixture {
    QTemporaryDir folder;
    MainWindow* window = nullptr;

    void SetUp() override {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Demo.app")));
        DMGProject project = named(QStringLiteral("Demo"));
        project.app = AppReference{};
        project.app->path = folder.filePath(QStringLiteral("Demo.app"));
        project.app->name = QStringLiteral("Demo");
        project.export_.destinationPath = folder.path();
        window = &documentWindow(project);
        window->workspace().setSelection(SidebarItem::export_);
    }

    ExportCenterView* page() const { return qobject_cast<ExportCenterView*>(window->page()); }
    ProjectEditor& editor() const { return *window->editor(); }
    PresetLibrary& presets() { return app.services().presets(); }
    QString dmg() const { return folder.filePath(QStringLiteral("Demo.dmg")); }

    // A build that ends with `result` for the DMG, once the test lets it.
    ScriptedBuild scripted(ScriptedBuild::Ending ending, BuildResult result = {}) {
        result.outputURL = dmg();
        ScriptedBuild build({BuildEvent::step(BuildStep::copyApp), BuildEvent::progress(0.5)}, ending,
                            result);
        buildDMG = build.function();
        return build;
    }

    static bool buildsEnded() {
        if (!waitUntil([] { return RunningBuilds::shared().count() == 0; }))
            return false;
        QTest::qWait(20); // the success handler is posted just before the build ends
        return true;
    }
};

TEST_F(ExportPageTest, ABuildGoesFromProgressToResultAndRecordsTheLastExportWithoutAnUndoStep) {
    struct Case {
        const char* name;
        ScriptedBuild::Ending ending;
        bool recorded;
    };
    const Case cases[] = {{"success", ScriptedBuild::Ending::succeed, true},
                          {"failure", ScriptedBuild::Ending::fail, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DMGProject project = editor().project();
        project.lastExport.reset();
        editor().setProject(project);
        BuildResult result;
        result.byteSize = 4096;
        result.checksumVerified = true;
        ScriptedBuild build = scripted(c.ending, result);
        const bool couldUndo = editor().canUndo();

        ASSERT_TRUE(page()->exportButton()->isEnabled());
        EXPECT_EQ(page()->exportButton()->symbol(), QStringLiteral("square.and.arrow.up"));
        page()->exportButton()->click();
        ASSERT_TRUE(window->workspace().export_());
        EXPECT_TRUE(qobject_cast<BuildProgressPanel*>(page()->buildPanel()));
        EXPECT_FALSE(page()->exportButton()->isEnabled());

        build.allowAll();
        ASSERT_TRUE(
            waitUntil([&] { return qobject_cast<BuildResultPanel*>(page()->buildPanel()) != nullptr; }));
        ASSERT_TRUE(buildsEnded());
        EXPECT_TRUE(page()->exportButton()->isEnabled());
        EXPECT_EQ(editor().project().lastExport.has_value(), c.recorded);
        if (c.recorded) {
            EXPECT_EQ(editor().project().lastExport->path, dmg());
            EXPECT_EQ(editor().project().lastExport->byteSize, 4096);
            EXPECT_TRUE(editor().project().lastExport->verified);
            EXPECT_FALSE(editor().project().lastExport->signed_);
        }
        EXPECT_EQ(editor().canUndo(), couldUndo);

        // "Done" takes the panel away.
        Q_EMIT qobject_cast<BuildResultPanel*>(page()->buildPanel())->doneRequested();
        EXPECT_FALSE(window->workspace().export_());
        EXPECT_FALSE(page()->buildPanel());
    }
}

// Tab reaches every control of the page from the window's first stop, before a build and on its
// result, and goes on past them.
TEST_F(ExportPageTest, TabReachesEveryControlOfThePageBeforeAndAfterABuild) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto expectAllReached = [this](const char* when) {
        QApplication::processEvents();
        QWidget* first = window->modeTabs()->focusOrder().first();
        EXPECT_GT(test::keyboardControls(*page()).size(), 5) << when;
        EXPECT_EQ(test::unreached(*page(), test::tabStops(*first)).toStdString(), "") << when;
    };
    expectAllReached("before a build");
    ScriptedBuild build = scripted(ScriptedBuild::Ending::succeed);
    page()->exportButton()->click();
    build.allowAll();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BuildResultPanel*>(page()->buildPanel()) != nullptr; }));
    ASSERT_TRUE(buildsEnded());
    expectAllReached("on the result");
}

// The window runs one build at a time; a person who presses Return on the page meanwhile reads
// why nothing starts in the bar below it.
TEST_F(ExportPageTest, ASecondStartWhileABuildRunsIsRefusedAndTheBarSaysWhy) {
    ScriptedBuild build = scripted(ScriptedBuild::Ending::succeed);
    page()->start();
    const std::shared_ptr<ExportSession> first = window->workspace().export_();
    ASSERT_TRUE(first);
    page()->start();
    EXPECT_EQ(window->workspace().export_(), first);
    window->workspace().setStatusMessage(std::nullopt);
    EXPECT_NE(window->statusBarView().statusText(), WorkspaceState::buildRunningText());

    page()->presetsButton()->setFocus();
    QTest::keyClick(page()->presetsButton(), Qt::Key_Return);
    EXPECT_EQ(window->workspace().export_(), first);
    EXPECT_EQ(window->statusBarView().statusText(), QStringLiteral("A build is running in this window."));
    build.allowAll();
    EXPECT_TRUE(buildsEnded());
}

// Return in a text field finishes the entry; it presses "Export DMG" only from a control that
// leaves the key alone.
TEST_F(ExportPageTest, ReturnInANameFieldCommitsTheFieldAndExportsNothing) {
    ScriptedBuild build = scripted(ScriptedBuild::Ending::succeed);
    window->show();
    for (QLineEdit* field : {page()->fileNameField(), page()->volumeNameField()}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_X, Qt::NoModifier);
        EXPECT_EQ(editor().openGroup(), ProjectEditor::Group::coalesced);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(editor().openGroup(), ProjectEditor::Group::none);
        EXPECT_FALSE(window->workspace().export_());
    }
    EXPECT_EQ(editor().project().export_.volumeName, QStringLiteral("x"));
    EXPECT_EQ(editor().undoActionName(), QStringLiteral("Volume Name"));

    page()->exportButton()->setFocus();
    QTest::keyClick(page()->exportButton(), Qt::Key_Return);
    EXPECT_TRUE(window->workspace().export_());
    build.allowAll();
    EXPECT_TRUE(buildsEnded());
}

// A click on "Export DMG" leaves the focus on the page, outside the panel: Escape there, as a key
// from the keyboard reaches the window, still cancels the build shown. Another window's Escape does
// not.
TEST_F(ExportPageTest, EscapeAfterAClickOnExportCancelsTheBuild) {
    ScriptedBuild build = scripted(ScriptedBuild::Ending::waitForCancel);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::mouseClick(page()->exportButton(), Qt::LeftButton);
    const std::shared_ptr<ExportSession> session = window->workspace().export_();
    ASSERT_TRUE(session);
    ASSERT_TRUE(qobject_cast<BuildProgressPanel*>(page()->buildPanel()));
    ASSERT_FALSE(page()->buildPanel()->isAncestorOf(QApplication::focusWidget()));
    build.allowAll();

    MainWindow& other = startWindow();
    other.show();
    QTest::keyClick(other.windowHandle(), Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_EQ(session->phase().kind(), ExportSession::Phase::Kind::running);

    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(buildsEnded());
    EXPECT_EQ(session->phase().kind(), ExportSession::Phase::Kind::cancelled);
    EXPECT_EQ(window->statusBarView().statusText(), QStringLiteral("Canceled"));
    EXPECT_TRUE(qobject_cast<BuildResultPanel*>(page()->buildPanel()));
}

// At one moment of a build, the status bar, the step's row and the bar's value for a screen
// reader write their percentages alike, each the way the window's locale writes one.
TEST_F(ExportPageTest, EveryPercentageOfABuildIsWrittenTheWindowsLocalesWay) {
    const QChar noBreakSpace(0x00A0);
    const std::pair<QLocale, QString> cases[] = {
        {QLocale::c(), QStringLiteral("%1%")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("%1%")},
        {QLocale(QLocale::French, QLocale::France), QStringLiteral("%1") + noBreakSpace + QLatin1Char('%')},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("%1") + noBreakSpace + QLatin1Char('%')},
    };
    ScriptedBuild build = scripted(ScriptedBuild::Ending::waitForCancel); // a step at 50 %
    page()->start();
    const std::shared_ptr<ExportSession> session = window->workspace().export_();
    build.allowAll();
    auto* panel = qobject_cast<BuildProgressPanel*>(page()->buildPanel());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitUntil([&] { return session->progress().has_value(); }));
    const auto& planned = session->plannedSteps();
    const int step = int(std::find(planned.begin(), planned.end(), BuildStep::copyApp) - planned.begin());
    ASSERT_LT(step, int(planned.size()));
    const QString overall = QString::number(std::lround(*session->overallFraction() * 100));
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(panel->progressBar());
    ASSERT_TRUE(bar);
    for (const auto& [locale, written] : cases) {
        SCOPED_TRACE(locale.name().toStdString());
        window->setLocale(locale);
        EXPECT_EQ(window->statusBarView().statusText(),
                  QStringLiteral("Copying the app… ") + written.arg(overall));
        EXPECT_EQ(bar->text(QAccessible::Value), written.arg(overall));
        EXPECT_EQ(panel->rowPercent(step), written.arg(50));
    }
    session->cancel();
    EXPECT_TRUE(buildsEnded());
}

// A screen reader or voice control sets a name through the accessibility interface, which emits
// no textEdited: the project takes it as it takes typing, as one step, and the undo shown in the
// field records nothing more.
TEST_F(ExportPageTest, ANameSetThroughTheAccessibilityInterfaceIsOneStepThatUndoes) {
    const struct {
        QLineEdit* field;
        QString text;
        std::function<QString(const DMGProject&)> read;
        const char* step;
    } cases[] = {
        {page()->fileNameField(), QStringLiteral("Demo-{version}"),
         [](const DMGProject& p) { return p.export_.fileName; }, "File Name"},
        {page()->volumeNameField(), QStringLiteral("Demo Installer"),
         [](const DMGProject& p) { return p.export_.volumeName; }, "Volume Name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const QString before = c.read(editor().project());
        test::setTextAccessibly(*c.field, c.text);
        EXPECT_EQ(c.read(editor().project()), c.text);
        editor().commit();
        EXPECT_EQ(editor().undoActionName(), QString::fromLatin1(c.step));

        editor().undo();
        EXPECT_EQ(c.field->text(), before);
        EXPECT_EQ(c.read(editor().project()), before);
        ASSERT_TRUE(editor().canRedo());
        editor().redo();
        EXPECT_EQ(c.field->text(), c.text);
    }
}

// The page goes with every other sidebar choice; the build it started still records its export.
TEST_F(ExportPageTest, LeavingThePageMidBuildStillRecordsTheLastExport) {
    BuildResult result;
    result.checksumVerified = true;
    ScriptedBuild build = scripted(ScriptedBuild::Ending::succeed, result);
    page()->start();
    window->workspace().setSelection(SidebarItem::home);
    ASSERT_FALSE(page());
    build.allowAll();
    ASSERT_TRUE(buildsEnded());
    ASSERT_TRUE(editor().project().lastExport);
    EXPECT_EQ(editor().project().lastExport->path, dmg());

    window->workspace().setSelection(SidebarItem::export_);
    EXPECT_TRUE(qobject_cast<BuildResultPanel*>(page()->buildPanel()));
    EXPECT_TRUE(page()->revealButton()->isHidden()); // no file at the path: the build was a stand-in

    // Once the file is there, the last export can be revealed.
    QFile file(dmg());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    window->workspace().setSelection(SidebarItem::home);
    window->workspace().setSelection(SidebarItem::export_);
    ASSERT_FALSE(page()->revealButton()->isHidden());
    page()->revealButton()->click();
    EXPECT_EQ(revealedFiles, QStringList{dmg()});

    // Deleted meanwhile: gone from the page once its window comes back.
    ASSERT_TRUE(QFile::remove(dmg()));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(page(), &activate);
    EXPECT_TRUE(page()->revealButton()->isHidden());
}

QStringList preflightTitles(ExportCenterView& page) {
    QStringList titles;
    for (const CheckItem& row : page.preflight()->rows())
        titles << row.title;
    return titles;
}

// The user went to another window, made or removed the output file there, and came back: the
// pre-flight list says what is on the disk now.
TEST_F(ExportPageTest, ComingBackToTheWindowChecksThePreflightAgain) {
    const auto activate = [](QWidget& other) {
        other.show();
        other.activateWindow();
        return QTest::qWaitForWindowActive(&other);
    };
    const QString output = folder.filePath(editor().project().resolvedFileName());
    ASSERT_TRUE(activate(*window));
    EXPECT_FALSE(preflightTitles(*page()).contains(QStringLiteral("File exists")));

    ASSERT_TRUE(activate(startWindow()));
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(activate(*window));
    EXPECT_TRUE(preflightTitles(*page()).contains(QStringLiteral("File exists")));

    ASSERT_TRUE(activate(startWindow()));
    ASSERT_TRUE(QFile::remove(output));
    ASSERT_TRUE(activate(*window));
    EXPECT_FALSE(preflightTitles(*page()).contains(QStringLiteral("File exists")));
}

TEST_F(ExportPageTest, ClosingTheWindowMidBuildEndsQuietly) {
    BuildResult result;
    result.checksumVerified = true;
    ScriptedBuild build = scripted(ScriptedBuild::Ending::succeed, result);
    page()->start();
    answer = DocumentClosing::Answer::dontSave;
    QPointer<MainWindow> closing(window);
    ASSERT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(closing);
    window = nullptr;
    build.allowAll();
    EXPECT_TRUE(buildsEnded());
}

// A Finder preview of the window shows no panel here but holds "Export DMG" back until it ends.
TEST_F(ExportPageTest, AFinderPreviewShowsNoPanelButDisablesExport) {
    ScriptedBuild build({}, ScriptedBuild::Ending::succeed);
    BuildRequest request;
    request.project = editor().project();
    window->workspace().setExport(std::make_shared<ExportSession>(
        request, ExportSession::Purpose::finderPreview, nullptr, build.function()));
    EXPECT_FALSE(page()->buildPanel());
    EXPECT_FALSE(page()->exportButton()->isEnabled());
    build.allowAll();
    ASSERT_TRUE(buildsEnded());
    EXPECT_TRUE(page()->exportButton()->isEnabled());
    EXPECT_FALSE(page()->buildPanel());
}

// "Validate" on the result panel hands the DMG over; the panel is still there on the way back.
TEST_F(ExportPageTest, ValidateHandsTheDMGToTheValidationPage) {
    ScriptedBuild build = scripted(ScriptedBuild::Ending::succeed);
    page()->start();
    build.allowAll();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BuildResultPanel*>(page()->buildPanel()) != nullptr; }));
    Q_EMIT qobject_cast<BuildResultPanel*>(page()->buildPanel())->validateRequested(dmg());
    EXPECT_EQ(window->workspace().pendingValidationURL(), dmg());
    ASSERT_TRUE(waitUntil([&] { return window->workspace().selection() == SidebarItem::validation; }));
    window->workspace().setSelection(SidebarItem::export_);
    EXPECT_TRUE(qobject_cast<BuildResultPanel*>(page()->buildPanel()));
    EXPECT_TRUE(buildsEnded());
}

// "Open DMG" on the page's result panel hands the new DMG to the application's Finder preview;
// when neither it nor the desktop could open the DMG, the panel says so.
TEST_F(ExportPageTest, OpenDMGShowsTheNewDMGInTheFinderPreviewAndSaysWhenNothingCouldOpenIt) {
    finderPreviewFails = true;
    ScriptedBuild build = scripted(ScriptedBuild::Ending::succeed);
    page()->start();
    build.allowAll();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BuildResultPanel*>(page()->buildPanel()) != nullptr; }));
    ASSERT_TRUE(buildsEnded());
    auto* panel = qobject_cast<BuildResultPanel*>(page()->buildPanel());
    EXPECT_FALSE(panel->shownTexts().contains(BuildResultPanel::openFailureNote()));

    for (DSButton* button : panel->findChildren<DSButton*>()) {
        if (button->label() == QStringLiteral("Open DMG"))
            button->click();
    }
    EXPECT_EQ(finderPreviews, QStringList{dmg()});
    EXPECT_TRUE(panel->shownTexts().contains(BuildResultPanel::openFailureNote()));
}

// A preset sets how the DMG is built in one undo step and keeps the project's names; one that
// changes nothing records nothing.
TEST_F(ExportPageTest, APresetAppliesItsSettingsButNotTheNames) {
    ExportSettings preset = editor().project().export_;
    preset.fileName = QStringLiteral("Other");
    preset.volumeName = QStringLiteral("Other Volume");
    ASSERT_FALSE(presets().add(QStringLiteral("Same"), preset));
    preset.imageFormat = ImageFormatOption::readWrite;
    preset.mountTest = !preset.mountTest;
    preset.destinationPath.reset();
    ASSERT_FALSE(presets().add(QStringLiteral("Read/write & more"), preset));
    const ExportSettings before = editor().project().export_;

    QMenu* menu = page()->presetsButton()->menu();
    Q_EMIT menu->aboutToShow();
    const auto item = [menu](const QString& text) -> QAction* {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    };
    ASSERT_TRUE(item(QStringLiteral("Same")));
    item(QStringLiteral("Same"))->trigger();
    EXPECT_FALSE(editor().canUndo());

    ASSERT_TRUE(item(QStringLiteral("Read/write && more")));
    item(QStringLiteral("Read/write && more"))->trigger();
    const ExportSettings after = editor().project().export_;
    EXPECT_EQ(after.imageFormat, ImageFormatOption::readWrite);
    EXPECT_EQ(after.mountTest, preset.mountTest);
    EXPECT_FALSE(after.destinationPath);
    EXPECT_EQ(after.fileName, before.fileName);
    EXPECT_EQ(after.volumeName, before.volumeName);
    EXPECT_EQ(editor().undoActionName(), QStringLiteral("Apply Export Preset"));
    editor().undo();
    EXPECT_EQ(editor().project().export_, before);
}

// The question the page asks before saving a preset, answered as a person would: its buttons
// say what they do, and "Save" stores the name as typed.
TEST_F(ExportPageTest, SavingAPresetAsksForItsNameWithSaveAndCancel) {
    QMenu* menu = page()->presetsButton()->menu();
    Q_EMIT menu->aboutToShow();
    QAction* save = menu->actions().last();
    ASSERT_EQ(save->text(), QStringLiteral("Save Current Settings as Preset…"));
    QStringList buttons;
    QTimer::singleShot(0, [&buttons] {
        auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(question);
        EXPECT_EQ(question->windowTitle(), QStringLiteral("Save Export Preset"));
        EXPECT_EQ(question->textValue(), QString());
        question->setTextValue(QStringLiteral(" Nightly "));
        for (QPushButton* button : question->findChildren<QPushButton*>())
            buttons << button->text();
        for (QPushButton* button : question->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Save"))
                return button->click();
        question->reject();
    });
    save->trigger();
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Save")}));
    ASSERT_FALSE(presets().presets().isEmpty());
    EXPECT_EQ(presets().presets().first().name, QStringLiteral(" Nightly "));
}

// A full disk: the preset is not listed as saved, and the alert names the file and the reason.
TEST_F(ExportPageTest, APresetThatCannotBeSavedIsNotListedAndSaysWhy) {
    const qsizetype before = presets().presets().size();
    QStringList notSaved;
    ExportCenterView::Outside outside;
    outside.askPresetName = [] { return std::optional<QString>(QStringLiteral("Lost")); };
    outside.presetNotSaved = [&notSaved](const QString& message) { notSaved << message; };
    ExportCenterView standalone(editor(), window->workspace(), presets(), outside);
    QMenu* menu = standalone.presetsButton()->menu();
    Q_EMIT menu->aboutToShow();
    QAction* save = menu->actions().last();
    ASSERT_EQ(save->text(), QStringLiteral("Save Current Settings as Preset…"));
    {
        test::WritesFail full;
        save->trigger();
    }
    EXPECT_EQ(presets().presets().size(), before);
    ASSERT_EQ(notSaved.size(), 1);
    EXPECT_TRUE(notSaved.first().contains(QStringLiteral("“ExportPresets.json”")))
        << notSaved.first().toStdString();
}

// A start that cannot plan says why, or nothing when the user declined; no session either way.
TEST_F(ExportPageTest, AStartThatCannotPlanStartsNothing) {
    struct Case {
        const char* name;
        bool appThere;
        bool destinationChosen;
        bool alerted;
        bool insideApp = false;
        bool busy = false;
    };
    const Case cases[] = {{"app gone", false, true, true},
                          {"destination declined", true, false, false},
                          {"file chosen inside an app", true, true, true, true},
                          {"a signing job works on the file", true, true, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DMGProject project = editor().project();
        project.app->path =
            folder.filePath(c.appThere ? QStringLiteral("Demo.app") : QStringLiteral("Gone.app"));
        editor().setProject(project);
        QStringList alerts;
        int asked = 0;
        ExportCenterView::Outside outside;
        outside.build = ScriptedBuild({}, ScriptedBuild::Ending::succeed).function();
        outside.alert = [&alerts](const QString& message) { alerts << message; };
        outside.chooseOutput = [&](const DMGProject&) -> std::optional<ExportPlanner::Output> {
            ++asked;
            if (c.insideApp)
                throw ExportPlanner::Problem::outputInsideApp(QStringLiteral("Demo.app"));
            if (!c.destinationChosen)
                return std::nullopt;
            return ExportPlanner::Output{dmg(), false};
        };
        BusyDiskImages::Claim signing;
        if (c.busy) {
            signing = BusyDiskImages::shared().claim(dmg());
            ASSERT_TRUE(signing);
        }
        ExportCenterView standalone(editor(), window->workspace(), presets(), outside);
        standalone.start();
        signing.release();
        EXPECT_FALSE(window->workspace().export_());
        EXPECT_EQ(alerts.size(), c.alerted ? 1 : 0);
        if (c.busy) {
            EXPECT_EQ(alerts.value(0), BusyDiskImages::refusal(dmg()));
        }
        EXPECT_EQ(asked, c.appThere ? 1 : 0);
    }
}

TEST(ExportNames, WindowAndBackgroundRows) {
    DMGProject project;
    EXPECT_EQ(ExportNames::windowText(project), QStringLiteral("640 × 400 pt"));
    EXPECT_EQ(ExportNames::backgroundText(project), QStringLiteral("Solid + 0 layers"));
    EXPECT_EQ(ExportNames::volumePlaceholder(project), QStringLiteral("App"));
    project.window.width = 800.9;
    project.background.image = BackgroundImage{};
    project.layers.append(DesignLayer{});
    EXPECT_EQ(ExportNames::windowText(project), QStringLiteral("800 × 400 pt"));
    EXPECT_EQ(ExportNames::backgroundText(project), QStringLiteral("Image + 1 layers"));
}

} // namespace
} // namespace vantle
