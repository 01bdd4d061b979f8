#include "Components/ExportSessionState.h"

namespace vantle {

std::optional<double> ExportSessionState::overallFraction() const {
    const qsizetype index = plannedSteps.indexOf(step);
    if (index < 0)
        return std::nullopt;
    if (phase == Phase::succeeded)
        return 1.0;
    const double count = double(plannedSteps.size());
    return double(index) / count + progress.value_or(0) / count;
}

} // namespace vantle
