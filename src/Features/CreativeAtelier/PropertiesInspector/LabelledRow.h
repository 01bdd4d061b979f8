#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vantle {

class InspectorRow;

// An inspector row whose label is never shortened: in the narrow column the control gives way
// first (a slider down to its least width, a long value to its elision), since a row whose name
// reads "Ico…ize" tells nobody what it sets.
InspectorRow* labelledRow(const QString& label, const std::optional<QString>& symbol, QWidget* control);

} // namespace vantle
