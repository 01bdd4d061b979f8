/*
 * Turns what the user does on a layer row into either an edit of the project or a change of
 * workspace state, and derives the row's texts and symbols from the layer's current flags.
 * Renaming runs in two stages: the workspace holds the id of the row being renamed, and the commit
 * clears that id before it touches the project. Name and flag edits find their layer by id inside
 * one editor change, while duplicate, move and delete go through the canvas selection, so the
 * selection must be set before those calls.
 */
#include "Features/CreativeAtelier/Layers/LayerRowActions.h"

#include "Features/CreativeAtelier/Layers/LayerListDetails.h"
#include "Features/Editing/LayerOps.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/Localization.h"

namespace vantle::LayerRowActions {

namespace {

// A tab is a control character in Unicode, not a space separator, so it needs its own test. Line
// feeds are control characters too and therefore stay.
bool isTrimmed(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Applies `edit` to the first layer with the id; a missing layer leaves the project equal, so the
// editor records nothing.
template <class Edit> void changeLayer(ProjectEditor& editor, const char* name, const QUuid& id, Edit edit) {
    // The id is looked up in the project the editor passes in, so the edit works on that project's
    // layer and not on a copy a row may hold.
    editor.change(localized(name), [&](DMGProject& project) {
        for (DesignLayer& layer : project.layers) {
            if (layer.id == id) {
                edit(layer);
                return;
            }
        }
    });
}

} // namespace

void startRename(const QUuid& layerID, WorkspaceState& workspace) {
    workspace.setRenamingLayer(layerID);
}

QString trimmedName(const QString& typed) {
    qsizetype begin = 0, end = typed.size();
    // For a tab, a space, "My Name" and a space (10 characters) begin stops at 2 and end at 9, so
    // mid(2, 7) gives "My Name". In an all-blank text begin reaches end, the second loop does not
    // run and the result is empty.
    while (begin < end && isTrimmed(typed[begin]))
        ++begin;
    while (end > begin && isTrimmed(typed[end - 1]))
        --end;
    return typed.mid(begin, end - begin);
}

void commitRename(const QUuid& layerID, const QString& builtName, const QString& typed, ProjectEditor& editor,
                  WorkspaceState& workspace) {
    if (workspace.renamingLayer() != layerID)
        return;
    // Cleared before the checks below, so the field also closes when the name is empty or
    // unchanged, and a second call made during the edit stops at the test above.
    workspace.setRenamingLayer(std::nullopt);
    const QString name = trimmedName(typed);
    if (name.isEmpty() || name == builtName)
        return;
    changeLayer(editor, "Rename Layer", layerID, [&](DesignLayer& layer) { layer.name = name; });
}

void cancelRename(const QUuid& layerID, WorkspaceState& workspace) {
    // Compares the id first, so a late cancel from one row cannot close a rename already opened on
    // another.
    if (workspace.renamingLayer() == layerID)
        workspace.setRenamingLayer(std::nullopt);
}

void toggleLocked(const QUuid& layerID, ProjectEditor& editor) {
    changeLayer(editor, "Lock Layer", layerID, [](DesignLayer& layer) { layer.isLocked = !layer.isLocked; });
}

void toggleHidden(const QUuid& layerID, ProjectEditor& editor) {
    changeLayer(editor, "Hide Layer", layerID, [](DesignLayer& layer) { layer.isHidden = !layer.isHidden; });
}

QString lockSymbol(const DesignLayer& layer) {
    return layer.isLocked ? QStringLiteral("lock.fill") : QStringLiteral("lock.open");
}
QString lockHelp(const DesignLayer& layer) {
    return layer.isLocked ? localized("Unlock") : localized("Lock");
}
QString visibilitySymbol(const DesignLayer& layer) {
    return layer.isHidden ? QStringLiteral("eye.slash") : QStringLiteral("eye");
}
QString visibilityHelp(const DesignLayer& layer) {
    return layer.isHidden ? localized("Show") : localized("Hide");
}

QString lockButtonName(const DesignLayer& layer) {
    // The name is inserted into the translated pattern once and not scanned again, so a layer
    // called "%1" is shown literally.
    return (layer.isLocked ? localized("Unlock %1") : localized("Lock %1"))
        .arg(LayerListDetails::shownName(layer));
}

QString visibilityButtonName(const DesignLayer& layer) {
    return (layer.isHidden ? localized("Show %1") : localized("Hide %1"))
        .arg(LayerListDetails::shownName(layer));
}

std::vector<MenuItem> menu(const DesignLayer& layer) {
    // The flags after a title are enabled, separatorBefore and destructive, in that order. A
    // locked layer thus gets "Unlock" and a disabled Delete.
    return {
        {Action::rename, localized("Rename")},
        {Action::duplicate, localized("Duplicate")},
        {Action::lock, lockHelp(layer)},
        {Action::hide, visibilityHelp(layer)},
        {Action::bringForward, localized("Bring Forward"), true, true},
        {Action::sendBackward, localized("Send Backward")},
        {Action::delete_, localized("Delete"), !layer.isLocked, true, true},
    };
}

void perform(Action action, const QUuid& layerID, ProjectEditor& editor, WorkspaceState& workspace) {
    // The layer operations below take no id, so this selection is what tells them which layer is
    // meant.
    const auto select = [&] { workspace.setCanvasSelection(CanvasSelection::layer(layerID)); };
    switch (action) {
    case Action::rename:
        startRename(layerID, workspace);
        break;
    case Action::duplicate:
        select();
        LayerOps::duplicate(editor, workspace);
        break;
    case Action::lock:
        toggleLocked(layerID, editor);
        break;
    case Action::hide:
        toggleHidden(layerID, editor);
        break;
    case Action::bringForward:
        select();
        LayerOps::move(editor, workspace, 1);
        break;
    case Action::sendBackward:
        select();
        LayerOps::move(editor, workspace, -1);
        break;
    case Action::delete_:
        // The menu disables it for a locked layer; LayerOps refuses one as well.
        select();
        LayerOps::delete_(editor, workspace);
        break;
    }
}

} // namespace vantle::LayerRowActions
