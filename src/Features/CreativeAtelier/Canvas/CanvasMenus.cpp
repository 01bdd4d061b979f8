/*
 * Builds the entries of the canvas's context menus as plain values, with no widget involved.
 * Titles, ticks and enabled states are read once, while a menu is built; the work happens later,
 * in the lambdas stored as triggers. Those lambdas hold the editor, the workspace and the defaults
 * by reference, so these must outlive the entries, while layer ids, tools and item kinds are
 * copied. Project changes go through LayerCreation, LayerOps or CanvasCommands rather than being
 * made here.
 */
#include "Features/CreativeAtelier/Canvas/CanvasMenus.h"

#include "Features/CreativeAtelier/Canvas/CanvasCommands.h"
#include "Features/CreativeAtelier/LayerCreation.h"
#include "Features/Editing/LayerOps.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

namespace vantle::CanvasMenus {

namespace {

using Kind = CanvasMenuEntry::Kind;

CanvasMenuEntry action(const QString& title, std::function<void()> trigger, bool enabled = true) {
    return {Kind::action, title, enabled, std::nullopt, false, std::move(trigger), {}};
}

// The tick shows the setting as it was when the menu was built, but the trigger flips whatever is
// stored when it runs. The lambda owns a copy of the key as a QString.
CanvasMenuEntry settingToggle(const QString& title, const char* key, platform::UserDefaults& defaults) {
    const QString name = QString::fromLatin1(key);
    return {Kind::toggle,
            title,
            true,
            defaults.boolValue(name),
            false,
            [&defaults, name] { defaults.toggle(name); },
            {}};
}

} // namespace

QList<CanvasMenuEntry> canvasMenu(ProjectEditor& editor, WorkspaceState& workspace,
                                  platform::UserDefaults& defaults) {
    CanvasMenuEntry add{Kind::submenu, localized("Add"), true, std::nullopt, false, {}, {}};
    for (const CanvasTool tool : {CanvasTool::text, CanvasTool::rectangle, CanvasTool::ellipse,
                                  CanvasTool::line, CanvasTool::arrow}) {
        add.children.append(action(title(tool), [tool, &editor, &workspace] {
            // Size and window are looked up when the entry is chosen, so the layer is centred in
            // the window as it is then. In a window 600 wide, a layer 200 wide starts at (600 -
            // 200) / 2 = 200.
            const QSizeF size = LayerCreation::defaultSize(tool);
            const WindowSettings& window = editor.project().window;
            const QRectF rect((window.width - size.width()) / 2, (window.height - size.height()) / 2,
                              size.width(), size.height());
            LayerCreation::addLayer(tool, rect, editor, workspace);
        }));
    }
    namespace keys = platform::UserDefaultKeys;
    // Built by hand rather than with settingToggle because this switch lives in the workspace, not
    // in the stored defaults.
    CanvasMenuEntry guides{Kind::toggle,
                           localized("Show Smart Guides"),
                           true,
                           workspace.showGuides(),
                           false,
                           [&workspace] { workspace.setShowGuides(!workspace.showGuides()); },
                           {}};
    return {add, CanvasMenuEntry::divider(),
            settingToggle(localized("Show Grid"), keys::canvasShowGrid, defaults),
            settingToggle(localized("Snap to Grid and Guides"), keys::canvasSnapping, defaults), guides};
}

QList<CanvasMenuEntry> layerMenu(const DesignLayer& layer, ProjectEditor& editor, WorkspaceState& workspace) {
    // Copied out because the triggers run after this call: a captured reference to the layer could
    // dangle once the project's layer list changes.
    const QUuid id = layer.id;
    // Each entry first selects the layer it was built for, so it acts on that layer.
    const auto onLayer = [id, &editor, &workspace](void (*operation)(ProjectEditor&, WorkspaceState&)) {
        // The selection must be set first, since the operation receives no id and can learn its
        // layer only from the workspace.
        return [id, &editor, &workspace, operation] {
            workspace.setCanvasSelection(CanvasSelection::layer(id));
            operation(editor, workspace);
        };
    };
    // Works like onLayer but also carries a step count: 1 for forward, -1 for backward.
    const auto moveBy = [id, &editor, &workspace](int steps) {
        return [id, &editor, &workspace, steps] {
            workspace.setCanvasSelection(CanvasSelection::layer(id));
            LayerOps::move(editor, workspace, steps);
        };
    };
    // The lock is read while the menu is built, so the entry keeps that enabled state even if the
    // layer is locked or unlocked before the choice.
    CanvasMenuEntry remove = action(localized("Delete"), onLayer(&LayerOps::delete_), !layer.isLocked);
    remove.destructive = true;
    return {
        action(localized("Duplicate"), onLayer(&LayerOps::duplicate)),
        action(localized("Bring Forward"), moveBy(1)),
        action(localized("Send Backward"), moveBy(-1)),
        CanvasMenuEntry::divider(),
        // Locking and unlocking share one undo name, as hiding does.
        action(layer.isLocked ? localized("Unlock") : localized("Lock"),
               [id, &editor] {
                   // The id goes straight to the command, so locking and hiding, unlike the
                   // entries made with onLayer or moveBy, do not set the selection here.
                   CanvasCommands::toggle(editor, id, CanvasCommands::LayerFlag::isLocked,
                                          localized("Lock Layer"));
               }),
        action(localized("Hide"),
               [id, &editor] {
                   CanvasCommands::toggle(editor, id, CanvasCommands::LayerFlag::isHidden,
                                          localized("Hide Layer"));
               }),
        CanvasMenuEntry::divider(),
        remove,
    };
}

// The kind is captured by value, so both entries act on the item the menu was opened for, and the
// selection is not touched here.
QList<CanvasMenuEntry> finderItemMenu(FinderItemKind kind, ProjectEditor& editor) {
    return {
        action(localized("Center Horizontally"),
               [kind, &editor] { CanvasCommands::centerItem(editor, kind); }),
        action(localized("Reset Position"), [kind, &editor] { CanvasCommands::resetItem(editor, kind); })};
}

} // namespace vantle::CanvasMenus
