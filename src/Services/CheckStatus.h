#pragma once

#include <QString>
#include <optional>

namespace vantle {

// The verdict of one report row, in the order the rows' list sorts them.
enum class CheckStatus { pass, warning, fail, info, skipped };

QString rawValue(CheckStatus status);
// Exactly the five lower-case raw values; any other text is none.
std::optional<CheckStatus> checkStatusFromRawValue(const QString& text);

} // namespace vantle
