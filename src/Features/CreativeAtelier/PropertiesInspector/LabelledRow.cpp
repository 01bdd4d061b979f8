/*
 * Builds an inspector row and pins its label's minimum width to the full text.
 */
#include "Features/CreativeAtelier/PropertiesInspector/LabelledRow.h"

#include "Components/InspectorControls/InspectorRow.h"
#include "DesignSystem/DSLabel.h"

namespace vantle {

InspectorRow* labelledRow(const QString& label, const std::optional<QString>& symbol, QWidget* control) {
    auto* row = new InspectorRow(label, symbol, control);
    DSLabel* name = row->label();
    // Measured in the font the label has now, with one pixel to spare.
    name->setMinimumWidth(name->fontMetrics().horizontalAdvance(label) + 1);
    return row;
}

} // namespace vantle
