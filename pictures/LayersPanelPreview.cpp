// Renders the layers panel in a small window, light and dark, empty and full, wide and narrow,
// with both tabs, into PNG files for a person to look at: <output>/light/*.png, <output>/dark/*.png.
//   vantle_layerspanel_preview [output folder]   (default shots/layers, in the current folder)

#include "DesignSystem/Appearance.h"
#include "Features/CreativeAtelier/Layers/LayersPanel.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/PictureLibrary/AssetImporter.h"
#include "Features/PictureLibrary/AssetsPicker.h"
#include "Models/DesignTemplate.h"
#include "Persistence/AssetLibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

using namespace vantle;

namespace {

// A window's editing core around one project.
struct Window {
    // The editor's binding reads and writes this member through a captured this. A Window must
    // therefore stay where it was made: in a copy, the editor would still work on the first one's
    // project.
    DMGProject project;
    QUndoStack undoStack;
    ProjectEditor editor{ProjectBinding{[this]() -> const DMGProject& { return project; },
                                        [this](const DMGProject& written) { project = written; }}};
    WorkspaceState workspace{SidebarItem::atelier};
};

// Runs the event loop for the full time, as it has no condition to stop at earlier. The sleep
// keeps it from spinning.
void settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Can be called again for the same panel, with another size or after a change of state: the panel
// stays shown between the pictures. The wait comes before the grab so that layout and pending
// events are done. A failed write gives a warning and the run goes on.
void save(QWidget* root, const QSize& size, const QString& path) {
    root->resize(size);
    root->show();
    settle(400);
    if (!root->grab().save(path))
        qWarning("could not write %s", qPrintable(path));
}

// Writes a gradient picture into the folder and returns its path, which is good only as long as
// the QTemporaryDir lives.
QString picture(const QTemporaryDir& folder, const QString& name, QColor from, QColor to, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    const QString path = folder.filePath(name);
    image.save(path, "PNG");
    return path;
}

// Fills the list in a fixed order: 0 title, 1 locked rectangle, 2 hidden ellipse, 3 line without a
// name, 4 arrow, 5 image. main picks layers 4 and 1 by index, so a layer added or moved here
// changes which one is selected and which one is renamed.
void fill(DMGProject& project) {
    DesignTemplate::professional().apply(project);
    // The template's own layers have to go, or the indexes would be shifted.
    project.layers.clear();
    project.appItem.label = QStringLiteral("Very Long Application Name For Testing.app");
    DesignLayer title;
    title.name = QStringLiteral("Drag the app to Applications");
    title.content = LayerContent::text({});
    project.layers << title;
    DesignLayer box = DesignLayer::shape(ShapeKind::rectangle, {10, 10, 100, 50});
    box.isLocked = true;
    project.layers << box;
    DesignLayer ring = DesignLayer::shape(ShapeKind::ellipse, {10, 10, 50, 50});
    ring.isHidden = true;
    project.layers << ring;
    DesignLayer unnamed = DesignLayer::shape(ShapeKind::line, {10, 10, 50, 50});
    // Cleared explicitly, so that the row has no name to show whatever DesignLayer::shape sets.
    unnamed.name.clear();
    project.layers << unnamed;
    DesignLayer arrow;
    arrow.name = QStringLiteral("Arrow");
    arrow.content = LayerContent::arrow({});
    project.layers << arrow;
    DesignLayer logo;
    // The tags and the ampersand show whether the name is drawn as plain text or read as markup.
    logo.name = QStringLiteral("Logo & <b>mark</b>");
    logo.content = LayerContent::image({});
    project.layers << logo;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantle"));
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots/layers");
    // Declared before the two libraries and so destroyed after them; the destructors delete the
    // folders with their contents.
    QTemporaryDir sources, emptyLibraryFolder, libraryFolder;
    AssetLibrary emptyLibrary(emptyLibraryFolder.path());
    AssetLibrary library(libraryFolder.path());
    // Text under a .png name, so the ending looks right but the content cannot be decoded. Closing
    // the file makes sure the text is on disk before the import reads it.
    QFile notPicture(sources.filePath(QStringLiteral("Notes.png")));
    notPicture.open(QIODevice::WriteOnly);
    notPicture.write("text");
    notPicture.close();
    const AssetLibrary::Added added = library.importFiles(
        {picture(sources, "Sunset.png", QColor(250, 120, 60), QColor(120, 40, 160), {800, 500}),
         picture(sources, "Ocean with a very long file name.png", QColor(20, 120, 200), QColor(10, 220, 180),
                 {300, 600}),
         picture(sources, "Gone.png", Qt::gray, Qt::black, {100, 100}),
         picture(sources, "Forest.png", QColor(30, 120, 40), QColor(200, 230, 90), {640, 400})});
    // The preview shows these pictures: without them it would show something else.
    if (!added.addedAll())
        qFatal("the preview's pictures could not be imported");
    // Deletes the stored file of one picture after a successful import, so the library still lists
    // it but has nothing to load. The name is compared without the .png ending of the source file.
    for (const LibraryAsset& asset : library.assets()) {
        if (asset.name == QStringLiteral("Gone"))
            QFile::remove(library.fileURL(asset));
    }

    for (const bool dark : {false, true}) {
        Appearance::instance().setMode(dark ? Appearance::Mode::dark : Appearance::Mode::light);
        const QString folder = output + (dark ? QStringLiteral("/dark") : QStringLiteral("/light"));
        QDir().mkpath(folder);
        {
            // Each block makes its own Window and then the panel that refers to it, so the panel
            // is destroyed first and no selection or tab carries over to the next block.
            Window window;
            DesignTemplate::professional().apply(window.project);
            window.project.layers.clear();
            LayersPanel panel(window.editor, window.workspace, emptyLibrary);
            save(&panel, {260, 520}, folder + QStringLiteral("/layers-empty.png"));
            panel.setTab(LayersPanel::Tab::assets);
            save(&panel, {260, 520}, folder + QStringLiteral("/assets-empty.png"));
        }
        {
            Window window;
            fill(window.project);
            LayersPanel panel(window.editor, window.workspace, library);
            // The arrow, see the order in fill.
            window.workspace.setCanvasSelection(CanvasSelection::layer(window.project.layers[4].id));
            save(&panel, {260, 560}, folder + QStringLiteral("/layers-full.png"));
            save(&panel, {190, 560}, folder + QStringLiteral("/layers-full-narrow.png"));
            // The locked rectangle is put into renaming while the arrow stays selected.
            window.workspace.setRenamingLayer(window.project.layers[1].id);
            save(&panel, {260, 560}, folder + QStringLiteral("/layers-renaming.png"));
            // Ends the renaming before the assets tab is shown.
            window.workspace.setRenamingLayer(std::nullopt);
            panel.setTab(LayersPanel::Tab::assets);
            // Stands in for the file dialog, which would wait for a person. It returns the file
            // that cannot be decoded, so the import below fails.
            panel.assetsPicker()->setFileChooser(
                [&](QWidget*) { return QStringList{notPicture.fileName()}; });
            save(&panel, {260, 560}, folder + QStringLiteral("/assets-full.png"));
            {
                // The files are read on a worker, here a slow one, so the panel is seen while it reads;
                // the message is there once the import has ended.
                QSemaphore allowed;
                // The semaphore starts at zero, so the reader blocks in acquire until the release
                // below. One release lets one read through, which is enough because the chooser
                // returns a single file; with two files the second would wait for ever.
                panel.assetsPicker()->importer().setReader([&allowed](const QString& path) {
                    allowed.acquire();
                    return AssetImportFile::read(path);
                });
                QEventLoop waiting;
                // Connected before the import starts, so its end cannot be missed.
                QObject::connect(panel.assetsPicker(), &AssetsPicker::importFinished, &waiting,
                                 &QEventLoop::quit);
                panel.assetsPicker()->importImages();
                save(&panel, {260, 560}, folder + QStringLiteral("/assets-importing.png"));
                // Has to stay after the picture and directly before exec. save runs the event loop
                // itself: released earlier, the import could end during it, the quit would reach a
                // loop that is not running yet, and exec would then wait for ever.
                allowed.release();
                waiting.exec();
            }
            // Taken after the import has ended, at 330 points instead of 260, so the message has
            // more room.
            save(&panel, {330, 560}, folder + QStringLiteral("/assets-import-failed-wide.png"));
        }
    }
    return 0;
}
