// Builds the test design, opens its Finder preview and saves the window as a PNG for a person to
// look at: finder_preview_shot <output.png>. Run under a real X server (xvfb-run).
#include "DMGEngine/DMGBuilder.h"
#include "Features/Export/DesignFixture.h"
#include "Features/Shell/FinderPreview.h"
#include "Features/Shell/FinderPreviewMounts.h"
#include "Features/Shell/FinderPreviewWindow.h"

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

    vantle::FinderPreviewMounts mounts;
    vantle::FinderPreview::Presenter presenter;
    presenter.showVolume = [&](const vantle::FinderVolumeLayout& layout, const QStringList& points) {
        auto* window = new vantle::FinderPreviewWindow(layout, points, mounts);
        window->show();
        QTimer::singleShot(500, [window, shot] {
            window->grab().save(shot);
            window->close();
            QApplication::quit();
        });
    };
    presenter.openFile = [](const QString&) { QApplication::exit(1); };
    vantle::FinderPreview::open(request.outputURL, mounts, presenter);
    return application.exec();
}
