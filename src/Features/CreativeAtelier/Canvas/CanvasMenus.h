#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasMenuEntry.h"
#include "Features/CreativeAtelier/Canvas/FinderItemKind.h"
#include "Models/DesignLayer.h"

#include <QList>

namespace vantle {

class ProjectEditor;
class WorkspaceState;

namespace platform {
class UserDefaults;
}

// The canvas's context menus as models: titles, enabled and checked states, and what each
// entry does. Every project change is one named step; the toggles change no project.
namespace CanvasMenus {

// The menu of the window's empty areas: "Add" ▸ one entry per creation tool (a default-size
// layer centred in the window), a divider, then "Show Grid", "Snap to Grid and Guides" (both
// persisted settings) and "Show Smart Guides" (the window's switch).
QList<CanvasMenuEntry> canvasMenu(ProjectEditor& editor, WorkspaceState& workspace,
                                  platform::UserDefaults& defaults);

// The menu of one layer, acting on that layer whatever is selected when it is chosen:
// "Duplicate", "Bring Forward", "Send Backward", a divider, "Lock" or "Unlock", "Hide", a
// divider, and "Delete", enabled only for an unlocked layer.
QList<CanvasMenuEntry> layerMenu(const DesignLayer& layer, ProjectEditor& editor, WorkspaceState& workspace);

// The menu of a Finder item: "Center Horizontally" and "Reset Position".
QList<CanvasMenuEntry> finderItemMenu(FinderItemKind kind, ProjectEditor& editor);

} // namespace CanvasMenus
} // namespace vantle
