#include "Services/CheckStatus.h"

#include <array>
#include <utility>

namespace vantle {

namespace {
constexpr std::array<std::pair<CheckStatus, const char*>, 5> kRawValues{{
    {CheckStatus::pass, "pass"},
    {CheckStatus::warning, "warning"},
    {CheckStatus::fail, "fail"},
    {CheckStatus::info, "info"},
    {CheckStatus::skipped, "skipped"},
}};
} // namespace

QString rawValue(CheckStatus status) {
    for (const auto& [candidate, raw] : kRawValues) {
        if (candidate == status)
            return QString::fromLatin1(raw);
    }
    return {};
}

std::optional<CheckStatus> checkStatusFromRawValue(const QString& text) {
    for (const auto& [status, raw] : kRawValues) {
        if (text == QLatin1String(raw))
            return status;
    }
    return std::nullopt;
}

} // namespace vantle
