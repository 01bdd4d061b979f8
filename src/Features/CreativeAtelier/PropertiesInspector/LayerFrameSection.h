#pragma once

#include "Components/InspectorControls/InspectorSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerEdits.h"

namespace vantle {

class CompactButton;
class InspectorSlider;
class NumberField;

// The "Position & Size" section of every layer: X, Y, W and H fields (typed values are stored as
// clamped, not rounded), the rotation, and the buttons that centre the layer in the window or
// between the two Finder items.
class LayerFrameSection : public InspectorSection {
    Q_OBJECT

public:
    LayerFrameSection(const LayerEdits& edits, platform::UserDefaults& defaults, const DesignLayer& layer,
                      QWidget* parent = nullptr);

    void showValues(const DesignLayer& layer);

private:
    LayerEdits m_edits;
    NumberField* m_x;
    NumberField* m_y;
    NumberField* m_width;
    NumberField* m_height;
    InspectorSlider* m_rotation;
};

} // namespace vantle
