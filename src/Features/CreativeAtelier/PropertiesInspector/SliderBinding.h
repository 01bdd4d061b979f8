#pragma once

#include "Features/CreativeAtelier/PropertiesInspector/LayerEdits.h"

#include <functional>

namespace vantle {

class InspectorSlider;

// Connects a slider of the layer inspector to its layer: each position of a drag is a live edit
// of the layer, and the interaction's end commits the group under `name` (an English key,
// localized then) when the slider opened it (SliderEdit).
void bindSlider(InspectorSlider* slider, const LayerEdits& edits, const char* name,
                std::function<LayerEdits::LayerChange(double value)> changeFor);

} // namespace vantle
