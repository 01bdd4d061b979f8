#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vantle {

class InspectorRow;

// An inspector row of the layer sections. In the 260-point column a slider row is tight: its
// label keeps its whole text (up to a limit, for long translations) while the slider, which may
// narrow to 52 points, gives way first. Beside a control of fixed width the label shortens.
InspectorRow* layerRow(const QString& label, const std::optional<QString>& symbol, QWidget* control);

} // namespace vantle
