// Saves the Saved Presets page as PNGs for a person to look at, in one appearance:
// presets_shot <folder> <light|dark>. Run under a real X server (xvfb-run). The windows are the
// application's own: the start window with no presets, then with presets of long names and
// paths without a project, and a document window with two rows selected, at its size and narrow.
#include "Application/VantleApp.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Library/PresetsView.h"
#include "Features/Shell/DocumentController.h"
#include "Features/Shell/MainWindow.h"
#include "Persistence/PresetLibrary.h"
#include "PictureProgram.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListView>
#include <QThread>
#include <tuple>

namespace {

// The sidebar slides and the list lays its rows out again a moment after a resize.
void settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 600) {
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
    start.workspace().setSelection(vantle::SidebarItem::presets);
    program.save(start, "presets-empty");

    vantle::PresetLibrary& library = app.services().presets();
    vantle::ExportSettings settings;
    PictureProgram::require(library.add(QStringLiteral("Default"), settings));
    settings.imageFormat = vantle::ImageFormatOption::readWrite;
    settings.verifyChecksum = false;
    settings.mountTest = false;
    PictureProgram::require(library.add(QStringLiteral("Quick & dirty <b>test</b>"), settings));
    settings.imageFormat = vantle::ImageFormatOption::compressed;
    settings.compression = vantle::CompressionFormat::lzfse;
    settings.verifyChecksum = true;
    settings.destinationPath =
        QDir::homePath() +
        QStringLiteral(
            "/Projects/Company/Releases/Autumn Product Line/Installers/Signed and Notarized/Final Builds");
    PictureProgram::require(
        library.add(QStringLiteral("Release build for the autumn product line, signed and notarized, with a "
                                   "name far too long to fit on one line of the list"),
                    settings));
    program.save(start, "presets-no-project");

    vantle::MainWindow& document = *app.documents().newDocument(vantle::DMGProject());
    document.workspace().setSelection(vantle::SidebarItem::presets);
    if (auto* page = qobject_cast<vantle::PresetsView*>(document.page())) {
        page->list()->setFocus();
        for (const int row : {0, 2})
            page->list()->selectionModel()->select(page->list()->model()->index(row, 0),
                                                   QItemSelectionModel::Select);
    }
    settle();
    program.save(document, "presets-project");
    document.resize(700, 480);
    settle();
    program.save(document, "presets-project-narrow");
    return 0;
}
