// Saves the design page of a document window, made by the application's composition root, as a
// person sees it while designing: design_page_shot <folder> <light|dark> [zoom]. Run under a real
// X server (xvfb-run). A German locale writes the zoom its way; the canvas shows its grid; a text
// layer whose name was erased is selected, so the inspector's header shows its symbol alone. At
// a zoom other than 1.25 the picture's name carries it: design-page-zoom-0.67-light.png.
#include "Application/VantleApp.h"
#include "DesignSystem/Appearance.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Shell/MainWindow.h"
#include "Models/DesignTemplate.h"
#include "PictureProgram.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    vantle::platform::UserDefaults::standard().setValue(QStringLiteral("canvasShowGrid"), true);

    vantle::VantleApp app;
    vantle::DMGProject project = vantle::AppServices::newProjectTemplate();
    vantle::DesignTemplate::builtIn().last().apply(project);
    project.name = QStringLiteral("Notes");
    vantle::DesignLayer unnamed = vantle::DesignLayer::shape(vantle::ShapeKind::ellipse, {40, 40, 120, 80});
    unnamed.name = QString();
    project.layers.append(unnamed);
    vantle::MainWindow& document = *app.documents().newDocument(project);
    document.resize(1440, 900);
    document.show();
    document.workspace().setSelection(vantle::SidebarItem::atelier);
    document.workspace().setCanvasSelection(vantle::CanvasSelection::layer(unnamed.id));
    const double zoom = argc > 3 ? QString::fromLocal8Bit(argv[3]).toDouble() : 1.25;
    document.workspace().setZoom(zoom > 0 ? zoom : 1.25);
    const QString name = argc > 3 ? QStringLiteral("design-page-zoom-") + QString::fromLocal8Bit(argv[3])
                                  : QStringLiteral("design-page");

    QTimer::singleShot(400, [&] {
        program.save(document, name);
        QApplication::exit(0);
    });
    return QApplication::exec();
}
