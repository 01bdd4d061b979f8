#pragma once

#include "Components/InspectorControls/InspectorSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerEdits.h"

namespace vantle {

class ColorWell;
class InspectorRow;
class InspectorSlider;
class ToggleSwitch;
class WheelSafePicker;

// The "Shape" section of a rectangle, ellipse or line: kind, fill and stroke with their switches
// and wells, stroke width and corner radius. Rows that do not apply hide (a line has no fill, the
// width needs a stroke, only a rectangle has corners); a well that hides closes its colour
// dialog, and a colour changes only while the shape has it.
class ShapeLayerSection : public InspectorSection {
    Q_OBJECT

public:
    ShapeLayerSection(const LayerEdits& edits, platform::UserDefaults& defaults, const ShapeStyle& style,
                      QWidget* parent = nullptr);

    void showValues(const ShapeStyle& style);

private:
    LayerEdits m_edits;
    WheelSafePicker* m_kind;
    ToggleSwitch* m_fillSwitch;
    ColorWell* m_fillColor;
    InspectorRow* m_fillRow;
    ToggleSwitch* m_strokeSwitch;
    ColorWell* m_strokeColor;
    InspectorSlider* m_strokeWidth;
    InspectorRow* m_strokeWidthRow;
    InspectorSlider* m_cornerRadius;
    InspectorRow* m_cornerRadiusRow;
};

} // namespace vantle
