// Saves Quick Create's configure and export steps as PNGs for a person to look at, in one
// appearance: quickcreate_steps_shot <folder> <light|dark>. Run under a real X server (xvfb-run).
// The page is the start window's own, with an app of a long name set by hand; the export step is
// shown with its options, during a build, after a success (with the keep-this-design row) and
// after a failure. The builds are stand-ins, so the shots need no disk-image tools.
#include "Application/AppFixture.h"
#include "DMGEngine/BuildEvent.h"
#include "DesignSystem/DSButton.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Features/QuickCreate/QuickCreateView.h"
#include "Models/DesignTemplate.h"
#include "PictureProgram.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vantle;

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;

    AppFixture fixture;
    MainWindow& window = fixture.startWindow();
    window.resize(1280, 860);
    window.show();
    window.workspace().setSelection(SidebarItem::quickCreate);
    auto* page = qobject_cast<QuickCreateView*>(window.page());
    if (!page)
        return 1;
    QuickCreateState& state = page->state();
    const auto save = [&](const char* name, int settle = 400) {
        QTest::qWait(settle); // the step's fade and the thumbnail's render
        program.save(window, QString::fromLatin1(name));
    };

    QTemporaryDir root;
    const QString appName = QStringLiteral("Notes for Very Long Meetings and Other Occasions");
    const QString appPath = root.filePath(appName + QStringLiteral(".app"));
    QDir().mkpath(appPath);
    DMGProject project = state.project();
    AppInfo info;
    info.reference.path = appPath;
    info.reference.name = appName;
    info.reference.version = QStringLiteral("2.4");
    project.setApp(info);
    DesignTemplate::builtIn(QStringLiteral("builtin.professional"))->apply(project);
    project.export_.destinationPath = root.path();
    state.setApp(project, appPath);

    state.setStep(QuickCreateStep::configure);
    save("quickcreate-configure", 1200);
    window.resize(900, 860);
    save("quickcreate-configure-narrow", 800);
    window.resize(1280, 860);

    state.setStep(QuickCreateStep::export_);
    save("quickcreate-export-options");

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
    fixture.buildDMG = success.function();
    page->createButton()->click();
    for (std::size_t event = 0; event < events.size(); ++event)
        success.allowNext();
    test::waitUntil([&] { return state.session() && state.session()->progress() == 0.42; });
    save("quickcreate-export-running");
    success.allowNext();
    test::waitUntil([&] { return state.session() && !state.sessionRunning(); });
    save("quickcreate-export-succeeded");

    state.setSession(nullptr);
    test::ScriptedBuild failure(events, test::ScriptedBuild::Ending::fail);
    fixture.buildDMG = failure.function();
    page->createButton()->click();
    failure.allowAll();
    test::waitUntil([&] { return state.session() && !state.sessionRunning(); });
    save("quickcreate-export-failed");
    return 0;
}
