#include "DMGEngine/BuildStep.h"

#include "Platform/Localization.h"

namespace vantle {

std::optional<BuildStep> buildStepFromRawValue(int raw) {
    if (raw < 0 || raw >= int(kAllBuildSteps.size()))
        return std::nullopt;
    return kAllBuildSteps[size_t(raw)];
}

QString title(BuildStep step) {
    switch (step) {
    case BuildStep::prepare:
        return localized("Preparing work folder");
    case BuildStep::copyApp:
        return localized("Copying the app");
    case BuildStep::background:
        return localized("Rendering background");
    case BuildStep::createImage:
        return localized("Creating disk image");
    case BuildStep::mount:
        return localized("Mounting disk image");
    case BuildStep::finderLayout:
        return localized("Writing Finder layout");
    case BuildStep::detach:
        return localized("Ejecting disk image");
    case BuildStep::convert:
        return localized("Compressing");
    case BuildStep::verify:
        return localized("Verifying checksum");
    case BuildStep::mountTest:
        return localized("Mount test");
    case BuildStep::finish:
        return localized("Finishing");
    }
    return {};
}

} // namespace vantle
