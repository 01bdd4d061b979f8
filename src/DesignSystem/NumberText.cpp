#include "DesignSystem/NumberText.h"

#include <cmath>
#include <optional>

namespace vantle::NumberText {
namespace {

std::optional<QString> nonFinite(double value) {
    if (std::isnan(value))
        return QStringLiteral("—");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    return std::nullopt;
}

// A double that holds a whole number, written with all its digits. Adding zero turns -0 into 0.
QString integral(double whole) {
    return QString::number(whole + 0.0, 'f', 0);
}

} // namespace

QString format(double value) {
    if (const auto text = nonFinite(value))
        return *text;
    const double whole = std::round(value);
    if (whole == value)
        return integral(whole);
    return QString::asprintf("%.1f", value);
}

QString rounded(double value) {
    if (const auto text = nonFinite(value))
        return *text;
    return integral(std::round(value));
}

QString wholePart(double value) {
    if (const auto text = nonFinite(value))
        return *text;
    return integral(std::trunc(value));
}

} // namespace vantle::NumberText
