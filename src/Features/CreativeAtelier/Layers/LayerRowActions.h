#pragma once

#include "Models/DesignLayer.h"

#include <QString>
#include <QUuid>
#include <vector>

namespace vantle {

class ProjectEditor;
class WorkspaceState;

// What a decoration row of the layers panel does: renaming in place, the lock and visibility
// flags, and its context menu. The row widget only turns events into these calls. Main thread only.
namespace LayerRowActions {

enum class Action { rename, duplicate, lock, hide, bringForward, sendBackward, delete_ };

struct MenuItem {
    Action action;
    QString title;
    bool enabled = true;
    bool separatorBefore = false;
    bool destructive = false;

    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// Opens the rename field on this layer's row (and closes any other row's).
void startRename(const QUuid& layerID, WorkspaceState& workspace);

// Ends the rename of `layerID`. Does nothing unless that rename is still open, so the second of
// two endings (Return, then the loss of focus) is no second step. Closes the field, then renames
// the layer to `typed` trimmed of spaces and tabs as one change "Rename Layer", unless the result
// is empty or equal to `builtName`, the name the row was built with.
void commitRename(const QUuid& layerID, const QString& builtName, const QString& typed, ProjectEditor& editor,
                  WorkspaceState& workspace);

// Closes the rename field without a change (Escape).
void cancelRename(const QUuid& layerID, WorkspaceState& workspace);

// `typed` without leading and trailing Unicode space separators and tabs; line breaks stay.
QString trimmedName(const QString& typed);

// Negate the project's current flag of the layer: "Lock Layer" and "Hide Layer" in both directions.
void toggleLocked(const QUuid& layerID, ProjectEditor& editor);
void toggleHidden(const QUuid& layerID, ProjectEditor& editor);

// The lock and visibility buttons' symbols and help texts for a layer.
QString lockSymbol(const DesignLayer& layer);
QString lockHelp(const DesignLayer& layer);
QString visibilitySymbol(const DesignLayer& layer);
QString visibilityHelp(const DesignLayer& layer);
// The buttons' names for a screen reader, which hears them apart from their row: the help text
// and the name the row shows ("Hide Caption", "Unlock Caption").
QString lockButtonName(const DesignLayer& layer);
QString visibilityButtonName(const DesignLayer& layer);

// The row's context menu in order, titles and enabled states for the layer as it is now.
std::vector<MenuItem> menu(const DesignLayer& layer);

// Performs a menu item on the row's layer. Duplicate, order and delete first select the layer,
// as the shared layer operations act on the selection; rename, lock and hide leave it.
void perform(Action action, const QUuid& layerID, ProjectEditor& editor, WorkspaceState& workspace);

} // namespace LayerRowActions
} // namespace vantle
