#include "Components/ExportSessionState.h"

#include "DMGEngine/OverallFraction.h"

namespace vantle {

std::optional<double> ExportSessionState::overallFraction() const {
    return vantle::overallFraction(plannedSteps, step, progress, phase == Phase::succeeded);
}

} // namespace vantle
