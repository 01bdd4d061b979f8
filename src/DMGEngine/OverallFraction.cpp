#include "DMGEngine/OverallFraction.h"

#include <algorithm>

namespace vantle {

std::optional<double> overallFraction(std::span<const BuildStep> plannedSteps, BuildStep step,
                                      std::optional<double> stepProgress, bool succeeded) {
    const auto found = std::find(plannedSteps.begin(), plannedSteps.end(), step);
    if (found == plannedSteps.end())
        return std::nullopt;
    if (succeeded)
        return 1.0;
    const double count = double(plannedSteps.size());
    return double(found - plannedSteps.begin()) / count + stepProgress.value_or(0.0) / count;
}

} // namespace vantle
