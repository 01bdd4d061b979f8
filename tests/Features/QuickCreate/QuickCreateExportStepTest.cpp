/*
 * Runs the wizard's export step in a real document window, with the engine, the output choice and
 * the other outside actions replaced by callbacks. Two states meet here: QuickCreateState holds
 * the wizard's project and session, and the window's WorkspaceState holds the export that its
 * pages share. A successful start() puts one session in both; dismissing the result clears the
 * wizard's alone. A scripted build is held until allowAll(), so a test can look at the progress
 * panel first and then poll for the result. The document's own project must stay untouched
 * throughout.
 */
#include "Features/QuickCreate/QuickCreateExportStep.h"

#include "Application/AppFixture.h"
#include "Components/BuildProgressPanel.h"
#include "Components/BuildResultPanel.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "Components/SaveTemplateSheet.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/ExportOptions/ExportOptionsForm.h"
#include "Features/Exporting/RunningBuilds.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Support/LabelledButton.h"

#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::buttonLabelled;
using test::ScriptedBuild;
using test::waitUntil;

// A save panel that is cancelled each time: nullopt means no file was chosen, and the counter
// proves that the planner got as far as asking.
class NoSavePanel : public SavePanel {
public:
    int asked = 0;
    std::optional<QString> chooseFile(const QString&, const QString&) override {
        ++asked;
        return std::nullopt;
    }
};

// Completes the arguments of the planner. A cancelled save panel yields no path, so there is no
// existing file to ask about.
class NoReplace : public ReplaceQuestion {
public:
    bool confirmReplace(const QString&, const QString&) override { return false; }
};

// The export step of a wizard that has its app, in a document window of the application whose
// own project has a last export of its own: the window's workspace is the one the step builds
// in, and its project must never learn of the wizard's builds.
struct QuickCreateExportStepTest : ::testing::Test, AppFixture {
    QTemporaryDir folder;
    // Belongs to the application's document windows; the fixture just points at it.
    MainWindow* window = nullptr;
    std::unique_ptr<QuickCreateState> state;
    // The step has no parent, so tests delete it themselves. QPointer turns null when they do,
    // which makes the second delete in TearDown() do nothing.
    QPointer<QuickCreateExportStep> step;
    int outputsAsked = 0;
    QList<DMGProject> templatesOffered;
    // "Save as Template…" is recorded; off, it shows the application's sheet.
    bool recordTemplates = true;

    void SetUp() override {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Demo.app")));
        DMGProject document = named(QStringLiteral("Open Document"));
        ExportRecord record;
        record.path = folder.filePath(QStringLiteral("Earlier.dmg"));
        record.date = QDateTime::fromSecsSinceEpoch(1700000000);
        record.byteSize = 1234;
        // The document starts with a last export of its own, so a wizard build that overwrote or
        // cleared the record would show up when the projects are compared.
        document.lastExport = record;
        window = &documentWindow(document);

        state = std::make_unique<QuickCreateState>(AppServices::newProjectTemplate());
        // The project is copied, given its app and handed back through setApp(), so the state
        // takes the design and the app path together.
        DMGProject wizard = state->project();
        wizard.app = AppReference{};
        wizard.app->path = appPath();
        wizard.app->name = QStringLiteral("Demo");
        state->setApp(wizard, appPath());
        state->setStep(QuickCreateStep::export_);
    }

    void TearDown() override {
        // The step goes first, while the state and the window it refers to still exist. The wait
        // then keeps a build that is still ending from being counted in the next test, since
        // RunningBuilds is shared by the whole process.
        delete step;
        ASSERT_TRUE(waitUntil([] { return RunningBuilds::shared().count() == 0; }));
    }

    QString appPath() const { return folder.filePath(QStringLiteral("Demo.app")); }
    QString dmg() const { return folder.filePath(QStringLiteral("Demo.dmg")); }
    WorkspaceState& workspace() const { return window->workspace(); }

    // Fills in the outside actions and shows a new step. The caller's build and chooseOutput are
    // kept, while reveal, newDocumentWith and freshProject are replaced whatever was passed. An
    // earlier step must be deleted before a second call, because the pointer to it is overwritten
    // here.
    QuickCreateExportStep& makeStep(QuickCreateExportStep::Outside outside = {}) {
        if (!outside.chooseOutput)
            outside.chooseOutput = [this](const DMGProject&) {
                // Counting the questions lets a test prove that a refused start never got as far
                // as asking for an output.
                ++outputsAsked;
                return std::optional(ExportPlanner::Output{dmg(), false});
            };
        outside.reveal = [this](const QString& path) { revealedFiles << path; };
        outside.newDocumentWith = [this](const DMGProject& project) { app.documents().newDocument(project); };
        if (recordTemplates)
            outside.saveAsTemplate = [this](const DMGProject& project) { templatesOffered << project; };
        outside.freshProject = [] { return AppFixture::named(QStringLiteral("Fresh")); };
        step = new QuickCreateExportStep(*state, workspace(), app.services().templates(), std::move(outside));
        step->resize(800, 700);
        step->show();
        return *step;
    }

    // The script reports one step and half the progress before it ends in the given way. The
    // result names dmg(), the same path that the default chooseOutput hands out.
    ScriptedBuild scripted(ScriptedBuild::Ending ending) {
        BuildResult result;
        result.outputURL = dmg();
        result.byteSize = 4096;
        return ScriptedBuild({BuildEvent::step(BuildStep::copyApp), BuildEvent::progress(0.5)}, ending,
                             result);
    }

    // Sets the build alone; makeStep() supplies the rest. The function is fixed when the step is
    // made, so another script needs another step.
    QuickCreateExportStep::Outside building(const ScriptedBuild& build) {
        QuickCreateExportStep::Outside outside;
        outside.build = build.function();
        return outside;
    }

    // The cast gives null both for the progress panel and when there is no panel at all, so this
    // is true for a result and nothing else.
    bool resultShown() const { return qobject_cast<BuildResultPanel*>(step->buildPanel()) != nullptr; }
};

TEST_F(QuickCreateExportStepTest, CancellingTheSavePanelLeavesTheOptionsFormAndTheWindowsSessionAsTheyWere) {
    NoSavePanel savePanel;
    NoReplace replace;
    QuickCreateExportStep::Outside outside;
    // The real planner: the wizard's project names no destination, so it asks the save panel.
    outside.chooseOutput = [&](const DMGProject& project) {
        return ExportPlanner::outputURL(project, savePanel, replace);
    };
    // The test depends on this: with a destination already set, the planner would have no need of
    // the save panel.
    ASSERT_FALSE(state->project().export_.destinationPath);
    QuickCreateExportStep& page = makeStep(std::move(outside));
    // The spy is made after the step, so it counts only what start() does.
    const QSignalSpy exportChanges(&workspace(), &WorkspaceState::exportChanged);
    const DMGProject before = state->project();

    EXPECT_FALSE(page.start());

    EXPECT_EQ(savePanel.asked, 1);
    EXPECT_FALSE(state->session());
    EXPECT_FALSE(workspace().export_());
    EXPECT_EQ(exportChanges.count(), 0);
    EXPECT_EQ(state->project(), before);
    EXPECT_TRUE(page.options());
    EXPECT_FALSE(page.buildPanel());
    EXPECT_TRUE(page.canStart());
}

TEST_F(QuickCreateExportStepTest, StartIsRefusedWhileAnotherBuildOfTheWindowRuns) {
    // This build does not end by itself, so the window stays busy until the test cancels it.
    ScriptedBuild other = scripted(ScriptedBuild::Ending::waitForCancel);
    QuickCreateExportStep& page = makeStep(building(scripted(ScriptedBuild::Ending::succeed)));
    ASSERT_TRUE(page.canStart());
    const QSignalSpy canStartChanges(&page, &QuickCreateExportStep::canStartChanged);

    // Another page of the window (the Export page, say) starts its build.
    std::shared_ptr<ExportSession> running;
    // The workspace calls the function to get the session it will hold, and the test keeps a
    // second reference so that it can compare and cancel it later.
    ASSERT_TRUE(workspace().startBuild([&] {
        running = std::make_shared<ExportSession>(
            BuildRequest{}, ExportSession::Purpose::export_, [](const BuildResult&) {}, other.function());
        return running;
    }));
    EXPECT_FALSE(page.canStart());
    // One signal for the change from allowed to refused; the end of the other build brings the
    // second.
    EXPECT_EQ(canStartChanges.count(), 1);

    EXPECT_FALSE(page.start());
    EXPECT_EQ(outputsAsked, 0); // refused before anything is asked
    EXPECT_FALSE(state->session());
    EXPECT_EQ(workspace().export_(), running);
    EXPECT_TRUE(page.options());

    // Once that build has ended, "Create DMG" may start again.
    running->cancel();
    // The cancel request alone may leave the script waiting at a held event, so it is also
    // released to run on to its end.
    other.allowAll();
    ASSERT_TRUE(waitUntil([&] { return page.canStart(); }));
    EXPECT_EQ(canStartChanges.count(), 2);
}

TEST_F(QuickCreateExportStepTest, ABuildShowsItsProgressThenItsResultAndAfterASuccessTheKeepRow) {
    struct Case {
        const char* name;
        ScriptedBuild::Ending ending;
        QStringList buttons;
        bool keepRow;
    };
    // The buttons are listed in the order in which they are looked up. Only a success offers the
    // row for keeping the design.
    const Case cases[] = {
        {"success",
         ScriptedBuild::Ending::succeed,
         {QStringLiteral("Validate"), QStringLiteral("Create Another"), QStringLiteral("Done")},
         true},
        {"failure", ScriptedBuild::Ending::fail, {QStringLiteral("OK")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBuild build = scripted(c.ending);
        QuickCreateExportStep& page = makeStep(building(build));
        ASSERT_TRUE(page.start());

        // The wizard's session is the window's session too, and it keeps the wizard on this step.
        ASSERT_TRUE(state->session());
        // The pointers are compared, so both states must hold the very same session and not two
        // alike.
        EXPECT_EQ(workspace().export_(), state->session());
        EXPECT_EQ(state->session()->purpose(), ExportSession::Purpose::export_);
        EXPECT_TRUE(qobject_cast<BuildProgressPanel*>(page.buildPanel()));
        EXPECT_FALSE(page.options());
        EXPECT_FALSE(page.canStart());
        // Going back is barred while the build runs. It is allowed again as soon as the build has
        // ended, even though the session is still set and its result still on show.
        EXPECT_FALSE(state->canGo(QuickCreateStep::configure));

        build.allowAll();
        ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
        auto* panel = qobject_cast<BuildResultPanel*>(page.buildPanel());
        QStringList shown;
        for (const QString& label : c.buttons) {
            // Only the expected labels are collected: a missing one shortens the list and fails,
            // while further buttons on the panel are accepted.
            if (panel->buttonLabels().contains(label))
                shown << label;
        }
        EXPECT_EQ(shown, c.buttons) << panel->buttonLabels().join(u',').toStdString();
        EXPECT_EQ(page.keepRow() != nullptr, c.keepRow);
        EXPECT_TRUE(state->canGo(QuickCreateStep::configure));

        // "Done" (or "OK") clears the wizard's session only; the options form comes back.
        const std::shared_ptr<ExportSession> finished = state->session();
        buttonLabelled(panel, c.keepRow ? QStringLiteral("Done") : QStringLiteral("OK"))->click();
        ASSERT_TRUE(waitUntil([&] { return page.options() != nullptr; }));
        EXPECT_FALSE(state->session());
        EXPECT_EQ(workspace().export_(), finished);
        EXPECT_FALSE(page.buildPanel());
        EXPECT_TRUE(page.canStart());
        delete step;
        // Clears the finished session from the window, so the next case does not begin with the
        // export of this one.
        workspace().setExport(nullptr);
    }
}

TEST_F(QuickCreateExportStepTest, ResultActionsValidateTheDMGOrStartAgainOnAFreshProject) {
    ScriptedBuild first = scripted(ScriptedBuild::Ending::succeed);
    QuickCreateExportStep& page = makeStep(building(first));
    ASSERT_TRUE(page.start());
    first.allowAll();
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));

    buttonLabelled(page.buildPanel(), QStringLiteral("Create Another"))->click();
    ASSERT_TRUE(waitUntil([&] { return page.options() != nullptr; }));
    EXPECT_EQ(state->step(), QuickCreateStep::importApp);
    // The design comes from the freshProject callback, so nothing of the finished wizard, its app
    // included, is carried over.
    EXPECT_EQ(state->project(), AppFixture::named(QStringLiteral("Fresh")));
    EXPECT_FALSE(state->appPath());
    EXPECT_FALSE(state->session());

    // A new app, a new build, then "Validate": the Validation page takes the DMG.
    DMGProject wizard = state->project();
    wizard.app = AppReference{};
    wizard.app->path = appPath();
    state->setApp(wizard, appPath());
    // The first step is bound to the first script, so it is replaced by one that is given the
    // second.
    delete step;
    ScriptedBuild second = scripted(ScriptedBuild::Ending::succeed);
    QuickCreateExportStep& again = makeStep(building(second));
    ASSERT_TRUE(again.start());
    second.allowAll();
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    buttonLabelled(again.buildPanel(), QStringLiteral("Validate"))->click();
    // The path is there as soon as the click returns, whereas the page change may come later and
    // is waited for. The Validation page therefore finds its DMG when it opens.
    EXPECT_EQ(workspace().pendingValidationURL(), dmg());
    ASSERT_TRUE(waitUntil([&] { return workspace().selection() == SidebarItem::validation; }));
}

TEST_F(QuickCreateExportStepTest, SaveAsProjectOpensAWindowHoldingTheWizardsDesignAndNothingIsRecorded) {
    ScriptedBuild build = scripted(ScriptedBuild::Ending::succeed);
    QuickCreateExportStep& page = makeStep(building(build));
    const DMGProject document = window->editor()->project();
    ASSERT_TRUE(page.start());
    build.allowAll();
    ASSERT_TRUE(waitUntil([&] { return page.keepRow() != nullptr; }));
    QTest::qWait(20); // the success handler is posted just before the build ends

    // No project, not even the open document's, records the wizard's export, and no recent
    // project is noted for it.
    EXPECT_EQ(window->editor()->project(), document);
    // The recent list starts empty in this fixture, so a single stored path would give away a
    // recorded export.
    EXPECT_TRUE(app.services().recents().storedPaths().isEmpty());

    const int windowsBefore = int(app.documents().windows().size());
    page.saveAsProjectButton()->click();
    ASSERT_EQ(app.documents().windows().size(), windowsBefore + 1);
    MainWindow* opened = app.documents().windows().last();
    // Guards against the design being put into the window that is already open, whose document
    // must survive.
    ASSERT_NE(opened, window);
    EXPECT_EQ(opened->editor()->project(), state->project());
    EXPECT_FALSE(opened->editor()->project().lastExport);
    EXPECT_TRUE(resultShown()); // the wizard stays on its result

    // From now on the two designs go their own ways.
    DMGProject changed = state->project();
    changed.name = QStringLiteral("Changed in the wizard");
    // The wizard's project is replaced after the window was opened. Had the two shared one design,
    // the new name would appear in the window as well.
    state->setProject(changed);
    EXPECT_NE(opened->editor()->project().name, changed.name);

    page.saveAsTemplateButton()->click();
    ASSERT_EQ(templatesOffered.size(), 1);
    // The project was renamed after the build, so this shows that the template takes the wizard's
    // current design and not the one that was built.
    EXPECT_EQ(templatesOffered.first(), state->project());
}

TEST_F(QuickCreateExportStepTest, SaveAsTemplateSavesTheWizardsDesignInTheTemplateLibrary) {
    ScriptedBuild build = scripted(ScriptedBuild::Ending::succeed);
    // Must come before makeStep(), which reads the flag once when it wires up the actions.
    recordTemplates = false;
    QuickCreateExportStep& page = makeStep(building(build));
    DMGProject named = state->project();
    // The name feeds the sheet's suggestion: Demo becomes Demo Style.
    named.name = QStringLiteral("Demo");
    state->setProject(named);
    ASSERT_TRUE(page.start());
    build.allowAll();
    ASSERT_TRUE(waitUntil([&] { return page.keepRow() != nullptr; }));
    const qsizetype before = app.services().templates().userTemplates().size();

    page.saveAsTemplateButton()->click();
    // The sheet is found as a child of the step, so no separate window has to be searched for.
    auto* sheet = page.findChild<SaveTemplateSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Demo Style"));
    sheet->save();

    const QList<DesignTemplate>& saved = app.services().templates().userTemplates();
    // The count is compared with the one taken before, and the new template is expected at the end
    // of the list.
    ASSERT_EQ(saved.size(), before + 1);
    EXPECT_EQ(saved.last().name, QStringLiteral("Demo Style"));
    EXPECT_EQ(saved.last().window, state->project().window);
    EXPECT_TRUE(resultShown());
}

TEST_F(QuickCreateExportStepTest, TheOptionsFormWritesTheWizardsProjectAndNoDocument) {
    QuickCreateExportStep& page = makeStep();
    const DMGProject document = window->editor()->project();
    // The old value is remembered so that the check holds whichever way the switch starts out.
    const bool mountTest = state->project().export_.mountTest;
    ASSERT_LE(page.options()->maximumWidth(), QuickCreateExportStep::kFormMaximumWidth);

    page.options()->mountTestSwitch()->click();
    EXPECT_EQ(state->project().export_.mountTest, !mountTest);
    EXPECT_EQ(window->editor()->project(), document);
    // The document's undo history must stay empty too: an edit in the wizard is no edit of the
    // document.
    EXPECT_FALSE(window->editor()->canUndo());

    // The "File name" row follows the wizard's names.
    DMGProject renamed = state->project();
    renamed.export_.fileName = QStringLiteral("Renamed");
    state->setProject(renamed);
    // The row is updated by the state's change alone, with no typing in the form, and shows the
    // name with its .dmg ending.
    EXPECT_EQ(page.options()->fileNameText()->fullText(), QStringLiteral("Renamed.dmg"));
}

} // namespace
} // namespace vantle
