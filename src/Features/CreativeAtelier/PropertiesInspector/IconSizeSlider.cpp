/*
 * Makes the icon size row around a slider that starts at the project's present size and writes
 * each new value to the window through the editor.
 */
#include "Features/CreativeAtelier/PropertiesInspector/IconSizeSlider.h"

#include "Components/InspectorControls/CommitSlider.h"
#include "Components/InspectorControls/InspectorRow.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Features/CreativeAtelier/PropertiesInspector/InspectorBinding.h"
#include "Features/CreativeAtelier/PropertiesInspector/LabelledRow.h"
#include "Platform/Localization.h"

namespace vantle::IconSizeSlider {

// `slider` must not be null: it receives the new slider, so that the caller can set its value when
// the project changes, as FinderItemInspector does in refresh.
InspectorRow* makeRow(ProjectEditor& editor, InspectorSlider** slider) {
    auto* made = new InspectorSlider(editor.project().window.iconSize, 32, 256, 4);
    made->slider()->setAccessibleName(localized("Icon Size"));
    InspectorBinding::bindSlider(made, editor, localized("Icon Size"),
                                 [](DMGProject& project, double value) { project.window.iconSize = value; });
    *slider = made;
    return labelledRow(localized("Icon Size"), QStringLiteral("app"), made);
}

} // namespace vantle::IconSizeSlider
