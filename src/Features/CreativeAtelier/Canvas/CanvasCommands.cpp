/*
 * Applies keyboard and menu commands to the project, each as one lambda given to
 * ProjectEditor::change together with its name. The lambdas look up their layer or Finder item in
 * the project they receive, so no reference into the project is kept between commands. Only nudge
 * depends on the selection; the other commands are told their target.
 */
#include "Features/CreativeAtelier/Canvas/CanvasCommands.h"

#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/Localization.h"

namespace vantle::CanvasCommands {

namespace {

// Returns a reference, so writing to the result changes the project passed in.
FinderItemPlacement& placement(DMGProject& project, FinderItemKind kind) {
    return kind == FinderItemKind::appIcon ? project.appItem : project.applicationsItem;
}

} // namespace

KeyPressResult nudge(ProjectEditor& editor, const WorkspaceState& workspace, double dx, double dy) {
    const std::optional<CanvasSelection> selection = workspace.canvasSelection();
    if (!selection)
        return KeyPressResult::ignored;
    const QString name = localized("Nudge");
    switch (selection->kind()) {
    case CanvasSelection::Kind::window:
    case CanvasSelection::Kind::background:
        return KeyPressResult::ignored;
    case CanvasSelection::Kind::appIcon:
    case CanvasSelection::Kind::applications: {
        const FinderItemKind kind = selection->kind() == CanvasSelection::Kind::appIcon
                                        ? FinderItemKind::appIcon
                                        : FinderItemKind::applications;
        editor.change(name, [&](DMGProject& project) {
            CanvasPoint& center = placement(project, kind).center;
            center.x += dx;
            center.y += dy;
        });
        return KeyPressResult::handled;
    }
    case CanvasSelection::Kind::layer:
        editor.change(name, [&](DMGProject& project) {
            for (DesignLayer& layer : project.layers) {
                if (layer.id != selection->layerID())
                    continue;
                if (!layer.isLocked) {
                    layer.frame.x += dx;
                    layer.frame.y += dy;
                }
                // Ends the search at the first match whether or not it moved, so a locked layer
                // does not let a later one with the same id move instead.
                return;
            }
        });
        return KeyPressResult::handled;
    }
    // Each case above returns, so only a kind without a case gets here.
    return KeyPressResult::ignored;
}

void centerItem(ProjectEditor& editor, FinderItemKind kind) {
    editor.change(localized("Center Icon"), [kind](DMGProject& project) {
        // The y coordinate stays as it was.
        placement(project, kind).center.x = project.window.width * 0.5;
    });
}

void resetItem(ProjectEditor& editor, FinderItemKind kind) {
    editor.change(localized("Reset Icon Position"), [kind](DMGProject& project) {
        // The two fractions add up to 1, so the items sit at equal distances from the window's
        // middle. In a 600 × 400 window the app icon goes to (162, 192) and the link to (438,
        // 192).
        const double x = kind == FinderItemKind::appIcon ? 0.27 : 0.73;
        placement(project, kind).center = {project.window.width * x, project.window.height * 0.48};
    });
}

void toggle(ProjectEditor& editor, const QUuid& id, LayerFlag flag, const QString& name) {
    editor.change(name, [&](DMGProject& project) {
        for (DesignLayer& layer : project.layers) {
            if (layer.id != id)
                continue;
            // A reference, so the inversion below lands in the layer itself.
            bool& value = flag == LayerFlag::isLocked ? layer.isLocked : layer.isHidden;
            value = !value;
            return;
        }
    });
}

} // namespace vantle::CanvasCommands
