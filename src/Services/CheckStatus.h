#pragma once

#include <QString>
#include <array>
#include <optional>

namespace vantle {

// The verdict of one report row, in this order.
enum class CheckStatus { pass, warning, fail, info, skipped };

inline constexpr std::array allCheckStatuses{CheckStatus::pass, CheckStatus::warning, CheckStatus::fail,
                                             CheckStatus::info, CheckStatus::skipped};

inline QString rawValue(CheckStatus status) {
    switch (status) {
    case CheckStatus::pass:
        return QStringLiteral("pass");
    case CheckStatus::warning:
        return QStringLiteral("warning");
    case CheckStatus::fail:
        return QStringLiteral("fail");
    case CheckStatus::info:
        return QStringLiteral("info");
    case CheckStatus::skipped:
        return QStringLiteral("skipped");
    }
    return {};
}

// Exactly the five lower-case raw values; nothing for any other text.
inline std::optional<CheckStatus> checkStatusFromRawValue(const QString& text) {
    for (CheckStatus status : allCheckStatuses) {
        if (rawValue(status) == text)
            return status;
    }
    return std::nullopt;
}

} // namespace vantle
