#include "Features/Setup/SetupStep.h"

namespace vantle {

std::optional<SetupStep> setupStepFromRawValue(int raw) {
    if (raw < 0 || raw >= int(kSetupSteps.size()))
        return std::nullopt;
    return kSetupSteps[raw];
}

std::optional<SetupStep> nextStep(SetupStep step) {
    return setupStepFromRawValue(int(step) + 1);
}

std::optional<SetupStep> previousStep(SetupStep step) {
    return setupStepFromRawValue(int(step) - 1);
}

} // namespace vantle
