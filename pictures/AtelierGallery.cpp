// Renders the design page with built-in templates, in the light and the dark appearance, into PNG
// files: <output>/<appearance>-<scene>.png, and the Quick Look window of the first scene:
// <output>/<appearance>-quick-look.png.
//   vantle_atelier_gallery [output folder]   (default shots/canvasview, in the current folder)

#include "DesignSystem/Appearance.h"
#include "Features/CreativeAtelier/CreativeAtelierView.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Models/DesignTemplate.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <functional>

using namespace vantle;

namespace {

// Builds a design page for each scene in each appearance, lets it settle on screen and saves a
// grab of it. A scene pairs a template with a callback that adjusts the project and the workspace,
// plus a window size. The project, workspace, undo stack, editor and view are made afresh for each
// picture, while the settings file and the appearance are shared by the whole run.
struct Scene {
    const char* name;
    // A reference, not a copy: the template must outlive the scene table.
    const DesignTemplate& design;
    std::function<void(DMGProject&, WorkspaceState&)> setUp;
    // Used by scenes that give no fourth value; developer-narrow replaces it with 760 by 640.
    QSize size{1280, 800};
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots/canvasview");
    QDir().mkpath(output);
    // Keeps the run away from the user's own settings; the folder is removed when main() returns.
    QTemporaryDir settings;

    const std::vector<Scene> scenes{
        {"default", DesignTemplate::defaultStyle(), [](DMGProject&, WorkspaceState&) {}},
        {"professional-layer-selected", DesignTemplate::professional(),
         [](DMGProject& p, WorkspaceState& w) {
             // constLast() needs a list that is not empty; a template without layers simply leaves
             // the selection alone.
             if (!p.layers.isEmpty())
                 w.setCanvasSelection(CanvasSelection::layer(p.layers.constLast().id));
             w.setShowGuides(true);
         }},
        {"dark-template-finder-dark", DesignTemplate::dark(),
         [](DMGProject& p, WorkspaceState& w) {
             w.setPreviewDark(true);
             w.setCanvasSelection(CanvasSelection::background());
             p.export_.volumeName = QStringLiteral("A Rather Long Volume Name That Goes On And On");
         }},
        {"light-zoom-200-scrolling", DesignTemplate::light(),
         [](DMGProject&, WorkspaceState& w) { w.setZoom(2); }},
        {"developer-narrow", DesignTemplate::developer(), [](DMGProject&, WorkspaceState&) {},
         QSize(760, 640)},
        {"minimal-item-selected-zoom-50", DesignTemplate::minimal(),
         [](DMGProject&, WorkspaceState& w) {
             w.setZoom(0.5);
             w.setCanvasSelection(CanvasSelection::appIcon());
         }},
    };

    for (const bool dark : {false, true}) {
        // Set before any view of the pass is built, since it holds for the whole process.
        Appearance::instance().setMode(dark ? Appearance::Mode::dark : Appearance::Mode::light);
        for (const Scene& scene : scenes) {
            DMGProject project;
            scene.design.apply(project);
            project.appItem.label = QStringLiteral("Tool.app");
            project.applicationsItem.label = QStringLiteral("Applications");
            WorkspaceState workspace(SidebarItem::atelier);
            // Runs after the template and the labels are in place, so a scene's own changes win
            // over both.
            scene.setUp(project, workspace);
            QUndoStack undo;
            // The binding reads and writes the local project by reference. Locals go in reverse
            // order, so the view is destroyed before the editor, and the editor before the undo
            // stack and the project.
            ProjectEditor editor(
                ProjectBinding{[&project]() -> const DMGProject& { return project; },
                               [&project](const DMGProject& written) { project = written; }});
            editor.setUndoStack(&undo);
            platform::UserDefaults defaults(settings.filePath(QStringLiteral("Vantle.conf")));
            CreativeAtelierView view(editor, workspace, defaults);
            view.resize(scene.size);
            view.show();
            if (!QTest::qWaitForWindowExposed(&view))
                qFatal("the atelier's window was not shown");
            // Runs the event loop for 150 ms, so late layouts and repaints reach the window before
            // the grab; a plain sleep would hold them up.
            QTest::qWait(150);
            // The arguments are filled in together, so a percent sign in the output folder is not
            // taken for a marker. Dark and "default" give shots/canvasview/dark-default.png.
            const QString file = QStringLiteral("%1/%2-%3.png")
                                     .arg(output, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                          QString::fromLatin1(scene.name));
            view.grab().save(file);
            // Compares addresses, which works only because the loop variable is a reference into
            // the vector; a copy would never match.
            if (&scene == &scenes.front()) {
                // Quick Look renders on a worker; its window is there once the request has ended.
                QSignalSpy finished(&view, &CreativeAtelierView::quickLookFinished);
                // The spy above has to exist before this call, or an early signal would be missed.
                view.quickLook();
                // The window is tested for null before it is waited for. If a step fails or 20
                // seconds pass, this picture is left out and the run goes on.
                if (finished.wait(20000) && view.quickLookWindow() &&
                    QTest::qWaitForWindowExposed(view.quickLookWindow())) {
                    QTest::qWait(150);
                    view.quickLookWindow()->grab().save(
                        QStringLiteral("%1/%2-quick-look.png")
                            .arg(output, dark ? QStringLiteral("dark") : QStringLiteral("light")));
                    view.quickLookWindow()->close();
                }
            }
        }
    }
    return 0;
}
