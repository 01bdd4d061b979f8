/*
 * Builds short label texts from numbers, leaving the cut to whole numbers to SliderLabel.
 */
#include "Features/CreativeAtelier/PropertiesInspector/InspectorLabelFormat.h"

#include "Features/CreativeAtelier/PropertiesInspector/SliderLabel.h"
#include "Platform/Localization.h"

namespace vantle::InspectorLabelFormat {

// In binary 0.29 * 100 is 28.999999999999996, so a bare truncation would read 28.
QString percent(double factor) {
    return SliderLabel::percent(factor * 100);
}

QString pointSize(double value) {
    return localized("%1 pt").arg(SliderLabel::wholePart(value));
}

QString sizeTitle(int width, int height) {
    return localized("%1 × %2").arg(width).arg(height);
}

} // namespace vantle::InspectorLabelFormat
