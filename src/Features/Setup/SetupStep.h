#pragma once

#include <array>
#include <optional>

namespace vantle {

// The setup wizard's four steps, in the order they are shown; the raw value is the index.
enum class SetupStep { welcome = 0, preferences = 1, signing = 2, done = 3 };

inline constexpr std::array<SetupStep, 4> kSetupSteps{SetupStep::welcome, SetupStep::preferences,
                                                      SetupStep::signing, SetupStep::done};

// The step of a raw value; none outside 0 to 3.
std::optional<SetupStep> setupStepFromRawValue(int raw);
// The step after or before this one; none past either end.
std::optional<SetupStep> nextStep(SetupStep step);
std::optional<SetupStep> previousStep(SetupStep step);

} // namespace vantle
