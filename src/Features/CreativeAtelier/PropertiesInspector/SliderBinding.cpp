/*
 * Routes a slider's two signals into one SliderEdit, which groups a drag into a single named step.
 */
#include "Features/CreativeAtelier/PropertiesInspector/SliderBinding.h"

#include "Components/InspectorControls/InspectorSlider.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderEdit.h"
#include "Platform/Localization.h"

#include <memory>

namespace vantle {

void bindSlider(InspectorSlider* slider, const LayerEdits& edits, const char* name,
                std::function<LayerEdits::LayerChange(double value)> changeFor) {
    // Shared by both handlers, so the commit knows whether a live step opened the group; the
    // connections keep it alive.
    auto edit = std::make_shared<SliderEdit>(edits.editor());
    QObject::connect(
        slider, &InspectorSlider::live, slider,
        [edit, id = edits.layerID(), changeFor = std::move(changeFor)](double value) {
            edit->live([&](DMGProject& project) { LayerEdits::applyTo(project, id, changeFor(value)); });
        });
    // Only the pointer `name` is kept: pass a string literal.
    QObject::connect(slider, &InspectorSlider::committed, slider,
                     [edit, name] { edit->commit(localized(name)); });
}

} // namespace vantle
