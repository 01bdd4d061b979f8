#pragma once

#include "Components/InspectorControls/InspectorSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerEdits.h"

namespace vantle {

class ColorWell;
class GrowingTextField;
class InspectorSlider;
class NumberField;
class SegmentedPicker;
class WheelSafePicker;

// The "Text" section of a text layer: the text with its hint, font, weight, size, colour,
// alignment and tracking. Every control edits through the layer edit helpers and only on the
// user's own signals; showValues() fills them from the style without recording anything.
class TextLayerSection : public InspectorSection {
    Q_OBJECT

public:
    TextLayerSection(const LayerEdits& edits, platform::UserDefaults& defaults, const TextStyle& style,
                     QWidget* parent = nullptr);

    void showValues(const TextStyle& style);

private:
    LayerEdits m_edits;
    GrowingTextField* m_text;
    WheelSafePicker* m_font;
    WheelSafePicker* m_weight;
    NumberField* m_size;
    ColorWell* m_color;
    SegmentedPicker* m_alignment;
    InspectorSlider* m_tracking;
};

} // namespace vantle
