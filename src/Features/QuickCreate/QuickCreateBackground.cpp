#include "Features/QuickCreate/QuickCreateBackground.h"

#include "Models/BackgroundEdits.h"
#include "Models/BackgroundPreset.h"
#include "Models/DMGProject.h"

namespace vantle::QuickCreateBackground {

QString presetID(const BackgroundFill& fill) {
    for (const BackgroundPreset& preset : BackgroundPreset::all()) {
        if (preset.fill == fill)
            return preset.id;
    }
    return {};
}

void choosePreset(DMGProject& project, const QString& id) {
    if (const std::optional<BackgroundPreset> preset = BackgroundPreset::preset(id))
        project.background.fill = preset->fill;
}

RGBAColor firstColor(const BackgroundFill& fill) {
    if (const auto* solid = fill.asSolid())
        return solid->color;
    if (const auto* linear = fill.asLinear())
        return linear->first;
    return fill.asRadial()->first;
}

void pickColor(DMGProject& project, const RGBAColor& color) {
    BackgroundEdits::applyFillPrimaryColor(project.background.fill, color);
}

} // namespace vantle::QuickCreateBackground
