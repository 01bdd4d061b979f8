/*
 * Edits the project's layer list through the editor's change(), which makes the undo step, then
 * points the window's selection at the result. The selected layer is found afresh by id in each
 * operation, since the selection holds no index. A later place in the list is nearer the front.
 */
#include "Features/Editing/LayerOps.h"

#include "CanvasEngine/BackgroundRenderer.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/Localization.h"

#include <QUuid>
#include <algorithm>

namespace vantle::LayerOps {

namespace {

// Selects the layer and returns to the select tool; each setter notifies only on a change.
void selectAndReturnToSelect(const QUuid& id, WorkspaceState& workspace) {
    // The layer must already be in the project, or selectedIndex() would find nothing for a
    // listener that reacts to the new selection.
    workspace.setCanvasSelection(CanvasSelection::layer(id));
    if (workspace.tool() != CanvasTool::select)
        workspace.setTool(CanvasTool::select);
}

} // namespace

std::optional<qsizetype> selectedIndex(const ProjectEditor& editor, const WorkspaceState& workspace) {
    const std::optional<CanvasSelection> selection = workspace.canvasSelection();
    if (!selection || selection->kind() != CanvasSelection::Kind::layer)
        return std::nullopt;
    const QList<DesignLayer>& layers = editor.project().layers;
    for (qsizetype i = 0; i < layers.size(); ++i) {
        if (layers[i].id == selection->layerID())
            return i;
    }
    return std::nullopt;
}

void add(const DesignLayer& layer, ProjectEditor& editor, WorkspaceState& workspace) {
    editor.commit();
    editor.change(localized("Add %1").arg(layer.name),
                  [&](DMGProject& project) { project.layers.append(layer); });
    selectAndReturnToSelect(layer.id, workspace);
}

void addImage(const QByteArray& data, const QString& name, ProjectEditor& editor, WorkspaceState& workspace) {
    const QString key = newAssetKey();
    const QSizeF size = BackgroundRenderer::pointSize(data).value_or(QSizeF(160, 120));
    const double W = editor.project().window.width, H = editor.project().window.height;
    // The smallest factor wins, and 1.0 keeps small pictures from being enlarged. A 1320 × 400
    // picture in a 660 × 400 window gets min(0.25, 0.5, 1) = 0.25, so it becomes 330 × 100 at x
    // 165, y 150.
    const double scale = std::min({W / 2 / size.width(), H / 2 / size.height(), 1.0});
    DesignLayer layer;
    layer.name = name;
    layer.content = LayerContent::image(ImageLayerStyle{key, ImageContentMode::fit});
    layer.frame.width = size.width() * scale;
    layer.frame.height = size.height() * scale;
    layer.frame.x = (W - layer.frame.width) / 2;
    layer.frame.y = (H - layer.frame.height) / 2;
    // The bytes and the layer go in together, so one undo takes both out and no layer is left
    // naming a missing asset.
    editor.change(localized("Add Image"), [&](DMGProject& project) {
        project.assets.insert(key, data);
        project.layers.append(layer);
    });
    selectAndReturnToSelect(layer.id, workspace);
}

void duplicate(ProjectEditor& editor, WorkspaceState& workspace) {
    const std::optional<qsizetype> index = selectedIndex(editor, workspace);
    if (!index)
        return;
    DesignLayer copy = editor.project().layers[*index];
    // With the old id, selectedIndex() would go on finding the original, which comes first in the
    // list. The rest is copied as it is: an image layer's copy shares the asset key, and a locked
    // layer's copy is locked.
    copy.id = QUuid::createUuid();
    copy.name = localized("%1 Copy").arg(copy.name);
    copy.frame.x += 12;
    copy.frame.y += 12;
    // For the topmost layer, index + 1 equals the list's size, which insert() accepts as an
    // append.
    editor.change(localized("Duplicate Layer"),
                  [&](DMGProject& project) { project.layers.insert(*index + 1, copy); });
    workspace.setCanvasSelection(CanvasSelection::layer(copy.id));
}

void delete_(ProjectEditor& editor, WorkspaceState& workspace) {
    const std::optional<qsizetype> index = selectedIndex(editor, workspace);
    if (!index || editor.project().layers[*index].isLocked)
        return;
    editor.change(localized("Delete Layer"), [&](DMGProject& project) { project.layers.removeAt(*index); });
    workspace.setCanvasSelection(CanvasSelection::background());
}

// The two layers trade places and those between stay put: from [a, b, c], moving a by 2 gives [c,
// b, a]. The selection needs no update because it follows the id. Zero steps leave the list equal,
// so change() records nothing.
void move(ProjectEditor& editor, WorkspaceState& workspace, int steps) {
    const std::optional<qsizetype> index = selectedIndex(editor, workspace);
    if (!index)
        return;
    const qsizetype target = *index + steps;
    if (target < 0 || target >= editor.project().layers.size())
        return;
    editor.change(steps >= 1 ? localized("Bring Forward") : localized("Send Backward"),
                  [&](DMGProject& project) { project.layers.swapItemsAt(*index, target); });
}

QString newAssetKey() {
    // QUuid writes lower-case hexadecimal digits; the Mac's UUID text, and so every asset key
    // in a project, is upper-case.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace vantle::LayerOps
