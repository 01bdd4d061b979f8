// Saves the Help page as PNGs for a person to look at, in one appearance:
// help_shot <folder> <light|dark>. Run under a real X server (xvfb-run). The start window at its
// size and tall, and a document window narrow enough that the texts wrap and the page scrolls.
#include "Application/VantleApp.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Shell/DocumentController.h"
#include "Features/Shell/MainWindow.h"
#include "PictureProgram.h"

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;

    vantle::VantleApp app;
    vantle::MainWindow& start = app.startWindow();
    start.show();
    start.workspace().setSelection(vantle::SidebarItem::help);
    program.save(start, "help");
    start.resize(1400, 1300);
    program.save(start, "help-tall");

    vantle::MainWindow& document = *app.documents().newDocument(vantle::DMGProject());
    document.workspace().setSelection(vantle::SidebarItem::help);
    document.resize(640, 520);
    program.save(document, "help-narrow");
    return 0;
}
