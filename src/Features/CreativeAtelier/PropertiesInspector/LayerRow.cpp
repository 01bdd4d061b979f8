#include "Features/CreativeAtelier/PropertiesInspector/LayerRow.h"

#include "Components/InspectorControls/InspectorRow.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "DesignSystem/DSLabel.h"

#include <QFontMetrics>

namespace vantle {

namespace {
// Beyond this a label is shortened rather than squeezing its control.
constexpr int kWidestWholeLabel = 96;
} // namespace

InspectorRow* layerRow(const QString& label, const std::optional<QString>& symbol, QWidget* control) {
    auto* row = new InspectorRow(label, symbol, control);
    // Fixed-width controls (pickers, fields) cannot give way: their label shortens instead.
    if (!qobject_cast<InspectorSlider*>(control))
        return row;
    const int whole = QFontMetrics(row->label()->font()).horizontalAdvance(label) + 2; // advances are rounded
    row->label()->setMinimumWidth(std::min(whole, kWidestWholeLabel));
    return row;
}

} // namespace vantle
