// Saves the Export page of a document window as PNGs for a person to look at, in one appearance:
// export_page_shot <folder> <light|dark>. Run under a real X server (xvfb-run). The page is shown
// idle, during a build (also refusing a second start), after a success, after an "Open DMG" that
// nothing could open, and after a failure that kept its work folder; the builds are stand-ins, so
// the shots need no disk-image tools.
#include "Application/AppFixture.h"
#include "DMGEngine/BuildEvent.h"
#include "DesignSystem/DSButton.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Export/ExportCenterView.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "Models/DesignTemplate.h"
#include "PictureProgram.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>

using namespace vantle;

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;
    platform::UserDefaults::standard().setValue(platform::UserDefaultKeys::keepWorkFolderOnFailure, true);

    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("Notes.app"));
    DMGProject project;
    DesignTemplate::builtIn().last().apply(project);
    project.name = QStringLiteral("Notes");
    project.app = AppReference{};
    project.app->name = QStringLiteral("Notes");
    project.app->version = QStringLiteral("2.4");
    project.app->path = root.filePath(QStringLiteral("Notes.app"));
    project.export_.destinationPath = root.path();

    AppFixture fixture;
    MainWindow& window = fixture.documentWindow(project);
    window.resize(1320, 900);
    window.show();
    window.workspace().setSelection(SidebarItem::export_);
    program.save(window, QStringLiteral("export-idle"));

    const auto page = [&window] { return qobject_cast<ExportCenterView*>(window.page()); };
    BuildResult result;
    result.outputURL = root.filePath(QStringLiteral("Notes-2.4.dmg"));
    result.byteSize = 18'734'112;
    result.checksumVerified = true;
    result.duration = 14.2;
    const std::vector<BuildEvent> events{
        BuildEvent::step(BuildStep::copyApp), BuildEvent::log(QStringLiteral("Copying Notes.app")),
        BuildEvent::step(BuildStep::background), BuildEvent::step(BuildStep::createImage),
        BuildEvent::progress(0.42)};

    test::ScriptedBuild success(events, test::ScriptedBuild::Ending::succeed, result);
    fixture.buildDMG = success.function();
    page()->start();
    for (std::size_t event = 0; event < events.size(); ++event)
        success.allowNext();
    test::waitUntil([&] { return window.workspace().export_()->progress() == 0.42; });
    program.save(window, QStringLiteral("export-running"));
    // A second start meanwhile: the window says why nothing starts, in front of the build's line.
    page()->start();
    program.save(window, QStringLiteral("export-running-refused"));
    window.workspace().setStatusMessage(std::nullopt);
    success.allowNext();
    test::waitUntil([&] { return window.workspace().export_()->result().has_value(); });
    program.save(window, QStringLiteral("export-succeeded"));

    fixture.finderPreviewFails = true;
    for (DSButton* button : page()->buildPanel()->findChildren<DSButton*>()) {
        if (button->label() == QStringLiteral("Open DMG"))
            button->click();
    }
    program.save(window, QStringLiteral("export-open-failed"));

    std::vector<BuildEvent> failing = events;
    failing.push_back(
        BuildEvent::keptWorkFolder(QDir::home().filePath(QStringLiteral(".cache/vantle/Build 3F2A"))));
    test::ScriptedBuild failure(failing, test::ScriptedBuild::Ending::fail);
    fixture.buildDMG = failure.function();
    window.workspace().setExport(nullptr);
    page()->start();
    failure.allowAll();
    test::waitUntil(
        [&] { return window.workspace().export_()->phase().kind() == ExportSession::Phase::Kind::failed; });
    program.save(window, QStringLiteral("export-failed"));
    return 0;
}
