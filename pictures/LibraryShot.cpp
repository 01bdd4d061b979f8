// Saves the Backgrounds and Assets pages as PNGs for a person to look at, in one appearance:
// library_shot <folder> <light|dark>. Run under a real X server (xvfb-run). The windows are the
// application's own: the start window with an empty picture library, then a document window with
// pictures of long names, one of them damaged, and an import that named files it could not add,
// at the window's size and narrow, and the start window again with those pictures; and the Assets
// page with a drag over it.
#include "Application/VantleApp.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Library/AssetsView.h"
#include "Features/Library/BackgroundsView.h"
#include "Features/Shell/DocumentController.h"
#include "Features/Shell/MainWindow.h"
#include "Persistence/AssetLibrary.h"
#include "PictureProgram.h"

#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Imports and thumbnails run on workers; give them time to land.
void settle(int milliseconds = 1500) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

QString picture(const QTemporaryDir& folder, const QString& name, QSize size, QColor from, QColor to) {
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    const QString path = folder.filePath(name);
    image.save(path);
    return path;
}

QString textFile(const QTemporaryDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("not a picture");
    return path;
}

} // namespace

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;

    vantle::VantleApp app;
    vantle::MainWindow& start = app.startWindow();
    start.show();
    start.workspace().setSelection(vantle::SidebarItem::backgrounds);
    settle(300);
    program.save(start, "backgrounds-empty-no-project");
    start.workspace().setSelection(vantle::SidebarItem::assets);
    settle(300);
    program.save(start, "assets-empty");

    QTemporaryDir sources;
    const QStringList files = {
        picture(sources, QStringLiteral("Window Background @2x.png"), {1320, 800}, QColor(30, 60, 120),
                QColor(200, 120, 220)),
        picture(sources, QStringLiteral("Logo.png"), {256, 256}, QColor(250, 200, 40), QColor(240, 90, 40)),
        picture(sources,
                QStringLiteral("Company Release Installer Background for the Autumn Product Line With a Very "
                               "Long Name.png"),
                {1600, 900}, QColor(20, 20, 24), QColor(60, 70, 90)),
        picture(sources,
                QStringLiteral("APictureNameWithoutAnySpacesThatMustBeElidedSomewhereAlongTheWay.png"),
                {400, 1200}, QColor(230, 240, 250), QColor(120, 160, 200)),
        picture(sources, QStringLiteral("Damaged.png"), {300, 200}, Qt::red, Qt::blue),
    };
    vantle::AssetLibrary& library = app.services().assets();
    PictureProgram::require(library.importFiles(files).addedAll(), "importing the pictures");
    // A picture whose stored copy was damaged afterwards shows the placeholder.
    for (const vantle::LibraryAsset& asset : library.assets())
        if (asset.name == QLatin1String("Damaged")) {
            QFile stored(library.fileURL(asset));
            if (stored.open(QIODevice::WriteOnly | QIODevice::Truncate))
                stored.write("damaged");
        }

    vantle::DMGProject project;
    project.name = QStringLiteral("Notes");
    vantle::MainWindow& document = *app.documents().newDocument(project);
    document.workspace().setSelection(vantle::SidebarItem::backgrounds);
    if (auto* page = qobject_cast<vantle::BackgroundsView*>(document.page())) {
        const QStringList chosen = {textFile(sources, QStringLiteral("Read me.txt")),
                                    textFile(sources, QStringLiteral("Notes from the design review.pdf"))};
        page->setFileChooser([chosen](QWidget*) { return chosen; });
        QSignalSpy finished(page, &vantle::BackgroundsView::importFinished);
        page->importPictures();
        finished.wait(5000);
    }
    settle();
    program.save(document, "backgrounds-full");
    document.resize(1320, 1500);
    settle(300);
    program.save(document, "backgrounds-full-tall");
    document.resize(760, 1500);
    settle();
    program.save(document, "backgrounds-full-narrow");
    document.resize(1320, 820);
    // Without a project every tile is faded, the pictures as the built-in backgrounds.
    start.workspace().setSelection(vantle::SidebarItem::home);
    start.workspace().setSelection(vantle::SidebarItem::backgrounds);
    settle();
    program.save(start, "backgrounds-full-no-project");

    document.workspace().setSelection(vantle::SidebarItem::assets);
    if (auto* page = qobject_cast<vantle::AssetsView*>(document.page())) {
        QSignalSpy finished(page, &vantle::AssetsView::importFinished);
        page->dropURLs({QUrl::fromLocalFile(textFile(sources, QStringLiteral("Read me.txt"))),
                        QUrl(QStringLiteral("https://example.com/pictures/remote.png"))});
        finished.wait(5000);
    }
    settle();
    program.save(document, "assets-full");
    document.resize(760, 820);
    settle();
    program.save(document, "assets-full-narrow");

    if (auto* page = qobject_cast<vantle::AssetsView*>(document.page())) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(files.first())});
        QDragEnterEvent enter(page->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page, &enter);
        settle(200);
        program.save(document, "assets-drag-over");
    }
    return 0;
}
