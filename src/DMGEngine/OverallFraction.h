#pragma once

#include "DMGEngine/BuildStep.h"

#include <optional>
#include <span>

namespace vantle {

// How much of a build's planned work is done, 0 to 1, as the session and the build panels show
// it: none when `step` is not planned, 1 after success, otherwise (index of the step + its
// progress or 0) ÷ number of planned steps.
std::optional<double> overallFraction(std::span<const BuildStep> plannedSteps, BuildStep step,
                                      std::optional<double> stepProgress, bool succeeded);

} // namespace vantle
