#pragma once

#include <QString>
#include <array>
#include <optional>

namespace vantle {

// The eleven steps of a build, in the order they run. The raw values 0 to 10 are the order.
enum class BuildStep {
    prepare,
    copyApp,
    background,
    createImage,
    mount,
    finderLayout,
    detach,
    convert,
    verify,
    mountTest,
    finish,
};

inline constexpr std::array kAllBuildSteps{
    BuildStep::prepare, BuildStep::copyApp,      BuildStep::background, BuildStep::createImage,
    BuildStep::mount,   BuildStep::finderLayout, BuildStep::detach,     BuildStep::convert,
    BuildStep::verify,  BuildStep::mountTest,    BuildStep::finish,
};

constexpr int rawValue(BuildStep step) {
    return int(step);
}

// The step of a raw value; none outside 0 to 10.
std::optional<BuildStep> buildStepFromRawValue(int raw);

// The step's localized title, as the progress panel and the build log show it.
QString title(BuildStep step);

} // namespace vantle
