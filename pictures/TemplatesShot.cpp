// Saves the Templates page as PNGs for a person to look at, in one appearance:
// templates_shot <folder> <light|dark>. Run under a real X server (xvfb-run). The windows are the
// application's own: the start window without a project, and a document window with an app and
// user templates of long names, at its size, tall enough to show both sections, and narrow.
#include "Application/VantleApp.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Shell/DocumentController.h"
#include "Features/Shell/MainWindow.h"
#include "Models/DesignTemplate.h"
#include "Persistence/TemplateLibrary.h"
#include "PictureProgram.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// The cards' thumbnails are rendered on workers; give them time to land.
void settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1500) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

} // namespace

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;

    vantle::VantleApp app;
    vantle::MainWindow& start = app.startWindow();
    start.show();
    start.workspace().setSelection(vantle::SidebarItem::templates);
    settle();
    program.save(start, "templates-no-project");

    vantle::DMGProject project;
    project.name = QStringLiteral("Notes");
    project.app = vantle::AppReference{};
    project.app->path = QStringLiteral("/Applications/Notes.app");
    project.app->name = QStringLiteral("Notes");
    vantle::DesignTemplate::builtIn(QStringLiteral("builtin.professional"))->apply(project);
    vantle::DesignTemplate::builtIn(QStringLiteral("builtin.dark"))->apply(project);
    vantle::TemplateLibrary& library = app.services().templates();
    PictureProgram::require(library.save(vantle::DesignTemplate::fromProject(
        project,
        QStringLiteral("Company Release Installer for the Autumn Product Line With a Very Long Name"),
        QStringLiteral(
            "Our house style for every release: the dark window, the arrow and the product name over "
            "two lines of summary that run on and on until they must be cut short."))));
    PictureProgram::require(
        library.save(vantle::DesignTemplate::fromProject(project, QStringLiteral("Beta"), {})));
    PictureProgram::require(library.save(vantle::DesignTemplate::fromProject(
        project, QStringLiteral("AVeryLongTemplateNameWithoutAnySpacesThatMustBeElidedSomewhere"),
        QStringLiteral("One line."))));

    vantle::MainWindow& document = *app.documents().newDocument(project);
    document.workspace().setSelection(vantle::SidebarItem::templates);
    settle();
    program.save(document, "templates-project");
    document.resize(1320, 1500);
    settle();
    program.save(document, "templates-project-tall");
    document.resize(760, 820);
    settle();
    program.save(document, "templates-project-narrow");
    return 0;
}
