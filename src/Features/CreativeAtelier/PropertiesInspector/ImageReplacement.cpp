/*
 * Stores new picture bytes in the project and points an image layer at them, as a single change of
 * the editor.
 */
#include "Features/CreativeAtelier/PropertiesInspector/ImageReplacement.h"

#include "Features/CreativeAtelier/PropertiesInspector/LayerEdits.h"
#include "Features/Editing/LayerOps.h"
#include "Features/Editing/ProjectEditor.h"
#include "Platform/Localization.h"

namespace vantle::ImageReplacement {

bool replace(const LayerEdits& edits, const QByteArray& bytes) {
    // Checked before the editor is asked for a change, so a refusal leaves no step behind.
    const DesignLayer* layer = edits.layer();
    if (!layer || !layer->content.asImage())
        return false;
    const QString assetID = LayerOps::newAssetKey();
    bool replaced = false;
    edits.editor().change(localized("Replace Image"), [&](DMGProject& project) {
        LayerEdits::applyTo(project, edits.layerID(), [&](DesignLayer& found) {
            // The bytes are inserted only once the layer is found to be an image, so no asset is
            // added without a layer that uses it.
            if (ImageLayerStyle* image = found.content.asImage()) {
                project.assets.insert(assetID, bytes);
                image->assetID = assetID;
                replaced = true;
            }
        });
    });
    return replaced;
}

} // namespace vantle::ImageReplacement
