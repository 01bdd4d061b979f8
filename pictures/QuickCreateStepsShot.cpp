// Saves Quick Create's configure and export steps as PNGs for a person to look at, in one
// appearance: quickcreate_steps_shot <folder> <light|dark>. Run under a real X server (xvfb-run).
// Each step stands on the page's surface with the step area's padding; the export step is shown
// with its options, during a build, after a success (with the keep-this-design row) and after a
// failure. The builds are stand-ins, so the shots need no disk-image tools.
#include "Application/AppFixture.h"
#include "DMGEngine/BuildEvent.h"
#include "DesignSystem/DSContainer.h"
#include "Features/Export/SessionTestSupport.h"
#include "Features/QuickCreate/QuickCreateConfigureStep.h"
#include "Features/QuickCreate/QuickCreateExportStep.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Features/Shell/AppServices.h"
#include "Features/Shell/Editing/WorkspaceState.h"
#include "Models/DesignTemplate.h"
#include "PictureProgram.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace vantle;

namespace {

// The step area of the wizard's frame: padding 24 on the page's surface.
QWidget* framed(QWidget* step) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(step);
    column->addStretch(1);
    auto* page = dsPage(content);
    page->resize(1000, 820);
    return page;
}

} // namespace

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;

    QTemporaryDir root;
    const QString appName = QStringLiteral("Notes for Very Long Meetings and Other Occasions");
    const QString appPath = root.filePath(appName + QStringLiteral(".app"));
    QDir().mkpath(appPath);
    QuickCreateState state(AppServices::newProjectTemplate());
    DMGProject project = state.project();
    AppInfo info;
    info.reference.path = appPath;
    info.reference.name = appName;
    info.reference.version = QStringLiteral("2.4");
    project.setApp(info);
    DesignTemplate::builtIn(QStringLiteral("builtin.professional"))->apply(project);
    project.export_.destinationPath = root.path();
    state.setApp(project, appPath);

    AppFixture fixture;
    MainWindow& window = fixture.documentWindow();

    {
        QWidget* page = framed(new QuickCreateConfigureStep(state, nullptr));
        page->show();
        program.save(*page, QStringLiteral("quickcreate-configure"));
        delete page;
    }

    BuildResult result;
    result.outputURL = root.filePath(state.project().resolvedFileName());
    result.byteSize = 18'734'112;
    result.checksumVerified = true;
    result.duration = 14.2;
    const std::vector<BuildEvent> events{
        BuildEvent::step(BuildStep::copyApp), BuildEvent::log(QStringLiteral("Copying the app")),
        BuildEvent::step(BuildStep::background), BuildEvent::step(BuildStep::createImage),
        BuildEvent::progress(0.42)};
    test::ScriptedBuild success(events, test::ScriptedBuild::Ending::succeed, result);
    QuickCreateExportStep::Outside outside;
    outside.build = success.function();
    outside.chooseOutput = [&](const DMGProject& designed) {
        return std::optional(ExportPlanner::Output{root.filePath(designed.resolvedFileName()), false});
    };
    auto* step =
        new QuickCreateExportStep(state, window.workspace(), fixture.app.services().templates(), outside);
    QWidget* page = framed(step);
    page->show();
    program.save(*page, QStringLiteral("quickcreate-export-options"));

    step->start();
    for (std::size_t event = 0; event < events.size(); ++event)
        success.allowNext();
    test::waitUntil([&] { return state.session()->progress() == 0.42; });
    program.save(*page, QStringLiteral("quickcreate-export-running"));
    success.allowNext();
    test::waitUntil([&] { return step->keepRow() != nullptr; });
    program.save(*page, QStringLiteral("quickcreate-export-succeeded"));
    delete page;

    state.setSession(nullptr);
    window.workspace().setExport(nullptr);
    test::ScriptedBuild failure(events, test::ScriptedBuild::Ending::fail);
    outside.build = failure.function();
    step = new QuickCreateExportStep(state, window.workspace(), fixture.app.services().templates(), outside);
    page = framed(step);
    page->show();
    step->start();
    failure.allowAll();
    test::waitUntil([&] { return state.session() && !state.sessionRunning(); });
    program.save(*page, QStringLiteral("quickcreate-export-failed"));
    delete page;
    return 0;
}
