// Builds the test design, opens its Finder preview and saves the window as a PNG for a person to
// look at: finder_preview_shot <output.png> [<canvas.png>]. With a second path, the design page's
// canvas of the same project is saved too, so the two can be compared side by side. Run under a
// real X server (xvfb-run).
#include "DMGEngine/DMGBuilder.h"
#include "Features/CreativeAtelier/Canvas/CanvasView.h"
#include "Features/CreativeAtelier/CreativeAtelierView.h"
#include "Features/Editing/Document.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Export/DesignFixture.h"
#include "Features/Shell/FinderPreview/FinderPreview.h"
#include "Features/Shell/FinderPreview/FinderPreviewMounts.h"
#include "Features/Shell/FinderPreview/FinderPreviewWindow.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    const QString shot = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir root;
    const QString app = vantle::test::makeSmallApp(root.path());
    vantle::BuildRequest request =
        vantle::test::designedRequest(app, root.filePath(QStringLiteral("Foo.dmg")));
    vantle::BuildEventStream events;
    vantle::DMGBuilder::build(request, events, vantle::CancellationToken());

    std::unique_ptr<vantle::Document> document;
    std::unique_ptr<vantle::ProjectEditor> editor;
    std::unique_ptr<vantle::WorkspaceState> workspace;
    if (argc > 2) {
        document = std::make_unique<vantle::Document>(request.project);
        editor = std::make_unique<vantle::ProjectEditor>(document->binding());
        workspace = std::make_unique<vantle::WorkspaceState>(vantle::SidebarItem::atelier);
        auto* page =
            new vantle::CreativeAtelierView(*editor, *workspace, vantle::platform::UserDefaults::standard());
        page->resize(1100, 700);
        page->show();
        const QString canvasShot = QString::fromLocal8Bit(argv[2]);
        QTimer::singleShot(400, [page, canvasShot] { page->canvas()->grab().save(canvasShot); });
    }

    vantle::FinderPreviewMounts mounts;
    vantle::FinderPreview::Presenter presenter;
    presenter.showVolume = [&](const vantle::FinderVolumeLayout& layout, const QStringList& points) {
        auto* window = new vantle::FinderPreviewWindow(layout, points, mounts);
        window->show();
        QTimer::singleShot(800, [window, shot] {
            window->grab().save(shot);
            window->close();
            QApplication::quit();
        });
    };
    presenter.openFile = [](const QString&) { QApplication::exit(1); };
    vantle::FinderPreview::open(request.outputURL, mounts, presenter);
    return application.exec();
}
