#pragma once

namespace vantle {

class InspectorRow;
class InspectorSlider;
class ProjectEditor;

// The window's icon size, which the window inspector and both Finder items' inspectors show:
// 32 to 256 in steps of 4, live while dragged, one "Icon Size" step per drag.
namespace IconSizeSlider {

InspectorRow* makeRow(ProjectEditor& editor, InspectorSlider** slider);

} // namespace IconSizeSlider
} // namespace vantle
