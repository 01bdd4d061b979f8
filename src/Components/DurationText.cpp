#include "Components/DurationText.h"

#include "DesignSystem/NumberText.h"
#include "Platform/Localization.h"

#include <cmath>

namespace vantle::DurationText {

QString abbreviated(double seconds) {
    if (std::isnan(seconds))
        return {};
    const double whole = std::max(0.0, std::round(seconds));
    if (whole < 60)
        return localized("%1s").arg(NumberText::rounded(whole));
    const double minutes = std::floor(whole / 60);
    const double rest = whole - minutes * 60;
    // Like the Mac's abbreviated style, a unit of zero is left out.
    if (rest == 0)
        return localized("%1m").arg(NumberText::rounded(minutes));
    return localized("%1m %2s").arg(NumberText::rounded(minutes), NumberText::rounded(rest));
}

} // namespace vantle::DurationText
