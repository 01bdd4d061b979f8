// Saves a document window with the keyboard focus on each kind of control (mode tab, toolbar
// button, layer row, asset tile, canvas, floating toolbar, info bar) and the start window with it on a
// primary button, for a person to look at: focus_shot <folder> <light|dark>. Run under a real
// X server (xvfb-run).
#include "Application/VantleApp.h"
#include "DesignSystem/Appearance.h"
#include "Features/CreativeAtelier/Canvas/CanvasView.h"
#include "Features/CreativeAtelier/CanvasInfoBar.h"
#include "Features/CreativeAtelier/CreativeAtelierView.h"
#include "Features/CreativeAtelier/EditorToolbar.h"
#include "Features/CreativeAtelier/Layers/LayerListModel.h"
#include "Features/CreativeAtelier/Layers/LayersPanel.h"
#include "Features/CreativeAtelier/SymbolButton.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/Document.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/PictureLibrary/AssetsPicker.h"
#include "Features/Shell/MainWindow.h"
#include "Features/Shell/ModeTabs.h"
#include "Models/DesignTemplate.h"
#include "Persistence/AssetImportFile.h"
#include "Persistence/AssetLibrary.h"
#include "PictureProgram.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// The windows are made first, but the pictures are taken from timers once the event loop runs. Too
// few arguments end the program with 2 before any window exists.
int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;
    // Moves the focus first, with the Tab reason so that it counts as keyboard focus, then takes
    // the picture. With a null widget the focus stays where it was and the picture is still saved.
    const auto save = [&program](QWidget& window, QWidget* focus, const QString& name) {
        if (focus)
            focus->setFocus(Qt::TabFocusReason);
        program.save(window, name);
    };

    vantle::VantleApp app;
    vantle::DMGProject project = vantle::AppServices::newProjectTemplate();
    vantle::DesignTemplate::builtIn().last().apply(project);
    project.name = QStringLiteral("Installer");
    vantle::MainWindow& document = *app.documents().newDocument(project);
    document.resize(1320, 820);
    document.show();
    // A widget shows the keyboard focus only while its window is the active one.
    document.activateWindow();
    vantle::MainWindow& start = app.startWindow();
    start.workspace().setSelection(vantle::SidebarItem::atelier);

    // Capturing by reference works here because main stays inside exec() until the last picture is
    // saved, so its locals are still alive.
    QTimer::singleShot(400, [&] {
        auto* page = qobject_cast<vantle::CreativeAtelierView*>(document.page());
        auto* layers = page->findChild<vantle::LayersPanel*>();
        // Turns "canvas" into "focus-canvas". The explicit return type ensures a finished QString.
        const auto name = [&](const char* what) -> QString {
            return QStringLiteral("focus-") + QString::fromLatin1(what);
        };
        save(document, page->canvas(), name("canvas"));
        // Index 1 is the second tab in the focus order, so there must be at least two.
        save(document, document.modeTabs()->focusOrder().at(1), name("modetab"));
        QToolBar* toolbar = document.findChild<QToolBar*>();
        save(document, toolbar->widgetForAction(document.exportAction()), name("toolbar"));
        // The list draws its focus on the current row, so a layer row is made current first; the
        // model says which row that is.
        layers->list()->setCurrentIndex(layers->list()->model()->index(layers->model()->firstLayerRow(), 0));
        save(document, layers->list(), name("layerrow"));
        save(document, page->toolbar()->toolButton(vantle::CanvasTool::select), name("tool"));
        save(document, page->infoBar()->zoomMenuButton(), name("zoom"));
        // The Assets tab with one picture, its tile current.
        QImage picture(64, 48, QImage::Format_ARGB32);
        picture.fill(QColor(70, 130, 180));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // The picture goes through the application's own library, which must hold it before the
        // tab is shown. A failed import only warns, and the remaining pictures are still taken.
        if (!app.services()
                 .assets()
                 .add({vantle::AssetImportFile{QStringLiteral("Sky.png"), png, picture.size()}})
                 .addedAll())
            qWarning("The picture of the Assets tab could not be added; its shot shows an empty tab.");
        layers->setTab(vantle::LayersPanel::Tab::assets);
        auto* grid = layers->assetsPicker()->findChild<QListView*>();
        // Order matters: a list view that gains focus without a current item makes its first one
        // current but doesn't select it. setCurrentIndex below then selects it, which gives the
        // second picture.
        save(document, grid, name("assettile"));
        grid->setCurrentIndex(grid->model()->index(0, 0)); // selected as well
        save(document, grid, name("assettile-selected"));
        // Hidden first, so the start window can become the active one and show its focus.
        document.hide();
        start.show();
        start.activateWindow();
        // This runs after the outer function has returned, so name, a local of that function, is
        // copied. The other captures refer to locals of main and stay valid.
        QTimer::singleShot(300, [&, name] {
            QAbstractButton* primary = nullptr;
            // Matches by the visible text, and the last match wins. Without a match primary stays
            // null and the window is saved with its focus unchanged.
            for (QAbstractButton* button : start.page()->findChildren<QAbstractButton*>())
                if (button->text() == QStringLiteral("New Project"))
                    primary = button;
            save(start, primary, name("primary"));
            QApplication::exit(0);
        });
    });
    return QApplication::exec();
}
