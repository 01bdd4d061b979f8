#include "Features/CreativeAtelier/PropertiesInspector/InspectorLabelFormat.h"

#include "Platform/Localization.h"

#include <cmath>

namespace vantle::InspectorLabelFormat {

namespace {

// Float noise of a scaled value lands just below the whole number it stands for.
constexpr double kWholeTolerance = 1e-9;

double snapped(double value) {
    const double whole = std::round(value);
    return std::abs(value - whole) <= kWholeTolerance ? whole : value;
}

// The whole part in decimal, never through an integer type: a value from a hand-edited file may
// be huge, infinite or not a number.
QString wholePart(double value) {
    if (std::isnan(value))
        return QStringLiteral("—");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    return QString::number(std::trunc(value) + 0.0, 'f', 0); // + 0.0 turns -0 into 0
}

} // namespace

QString truncated(double value, const QString& sign) {
    return wholePart(snapped(value)) + sign;
}

QString percent(double factor) {
    return truncated(factor * 100, QStringLiteral("%"));
}

QString degrees(double value) {
    return truncated(value, QStringLiteral("°"));
}

QString pointSize(double value) {
    return localized("%1 pt").arg(wholePart(value));
}

QString sizeTitle(int width, int height) {
    return localized("%1 × %2").arg(width).arg(height);
}

} // namespace vantle::InspectorLabelFormat
