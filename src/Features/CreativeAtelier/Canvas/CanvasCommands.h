#pragma once

#include "Features/CreativeAtelier/Canvas/FinderItemKind.h"
#include "Features/CreativeAtelier/Canvas/KeyPressResult.h"

#include <QString>
#include <QUuid>

namespace vantle {

class ProjectEditor;
class WorkspaceState;

// The canvas's edits outside a pointer drag: arrow-key nudges, the two commands of a Finder
// item's menu and the lock and hide switches of a layer's menu. Each is one discrete, named
// change; one that leaves the project equal records nothing. Main thread only.
namespace CanvasCommands {

// A layer flag the layer menu switches.
enum class LayerFlag { isLocked, isHidden };

// Moves the selected Finder item's centre or the selected layer's origin by (dx, dy), unrounded,
// as "Nudge". Ignored with the window, the background or nothing selected; handled for any
// layer selection, also a locked or missing layer, which does not move.
KeyPressResult nudge(ProjectEditor& editor, const WorkspaceState& workspace, double dx, double dy);

// "Center Icon": the item's centre x becomes half the window width, unrounded.
void centerItem(ProjectEditor& editor, FinderItemKind kind);

// "Reset Icon Position": the item's centre becomes (0.27 or 0.73 × width, 0.48 × height).
void resetItem(ProjectEditor& editor, FinderItemKind kind);

// Inverts one flag of the first layer with that id as one step named `name`.
void toggle(ProjectEditor& editor, const QUuid& id, LayerFlag flag, const QString& name);

} // namespace CanvasCommands
} // namespace vantle
