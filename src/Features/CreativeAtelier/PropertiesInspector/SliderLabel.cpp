#include "Features/CreativeAtelier/PropertiesInspector/SliderLabel.h"

#include <cmath>

namespace vantle::SliderLabel {

namespace {

constexpr double kWholeTolerance = 1e-9;

QString nonFinite(double value) {
    if (std::isnan(value))
        return QStringLiteral("—");
    return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
}

} // namespace

QString wholePart(double value) {
    if (!std::isfinite(value))
        return nonFinite(value);
    const double nearest = std::round(value);
    const double whole = std::abs(value - nearest) <= kWholeTolerance ? nearest : std::trunc(value);
    // Adding zero turns −0 (from −0.4) into 0; 'f' with no decimals writes every digit.
    return QString::number(whole + 0.0, 'f', 0);
}

QString percent(double value) {
    return wholePart(value) + QLatin1Char('%');
}

QString degrees(double value) {
    return wholePart(value) + QStringLiteral("°");
}

QString oneDecimal(double value) {
    if (!std::isfinite(value))
        return nonFinite(value);
    const QString text = QString::asprintf("%.1f", value);
    // printf writes −0.04 as "-0.0"; the slider's zero has no sign.
    return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

} // namespace vantle::SliderLabel
