#pragma once

#include "Components/InspectorControls/InspectorSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerEdits.h"

namespace vantle {

class ColorWell;
class InspectorSlider;
class ToggleSwitch;
class WheelSafePicker;

// The "Arrow" section of an arrow layer: colour, thickness, head, head size, curve and dash, and
// a hint on how an arrow's direction is set.
class ArrowLayerSection : public InspectorSection {
    Q_OBJECT

public:
    ArrowLayerSection(const LayerEdits& edits, platform::UserDefaults& defaults, const ArrowStyle& style,
                      QWidget* parent = nullptr);

    void showValues(const ArrowStyle& style);

private:
    LayerEdits m_edits;
    ColorWell* m_color;
    InspectorSlider* m_thickness;
    WheelSafePicker* m_head;
    InspectorSlider* m_headSize;
    InspectorSlider* m_curve;
    ToggleSwitch* m_dashed;
};

} // namespace vantle
