#pragma once

#include "Models/DesignLayer.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace vantle {

class ProjectEditor;
class WorkspaceState;

// The layer operations shared by the canvas, the menus, the layers panel, the asset picker and
// the picture library. Each change is exactly one named undo step of the window's editor; a
// precondition that does not hold (no selected layer, a locked layer to delete, the end of the
// list) changes nothing at all. The selection and the tool are written after the change.
// Main thread only.
namespace LayerOps {

// The index in `layers` of the first layer with the selected id; none for any other selection
// or a layer that is gone.
std::optional<qsizetype> selectedIndex(const ProjectEditor& editor, const WorkspaceState& workspace);

// Appends the complete layer on top as "Add <name>", selects it and returns to the select tool.
void add(const DesignLayer& layer, ProjectEditor& editor, WorkspaceState& workspace);

// Stores the bytes under a new asset key and appends an image layer ("fit") showing them, as
// "Add Image": the picture's size in points (160 × 120 when it cannot be read), scaled down to
// at most half the window each way, centred, unrounded. Selects it; tool back to select.
void addImage(const QByteArray& data, const QString& name, ProjectEditor& editor, WorkspaceState& workspace);

// Inserts a copy of the selected layer just above it ("Duplicate Layer"): a new id, the name
// followed by " Copy", 12 points right and down. Selects the copy.
void duplicate(ProjectEditor& editor, WorkspaceState& workspace);

// Removes the selected layer unless it is locked ("Delete Layer") and selects the background.
void delete_(ProjectEditor& editor, WorkspaceState& workspace);

// Exchanges the selected layer with the one `steps` places away ("Bring Forward" for steps ≥ 1,
// else "Send Backward"); nothing when that place is outside the list.
void move(ProjectEditor& editor, WorkspaceState& workspace, int steps);

// The asset key of a new picture: the text of a new UUID, upper-case as the Mac writes it.
QString newAssetKey();

} // namespace LayerOps
} // namespace vantle
