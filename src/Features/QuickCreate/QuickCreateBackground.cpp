/*
 * Translates between a project's background fill and the two controls that edit it, a preset id
 * and one colour.
 */
#include "Features/QuickCreate/QuickCreateBackground.h"

#include "Models/BackgroundEdits.h"
#include "Models/BackgroundPreset.h"
#include "Models/DMGProject.h"

namespace vantle::QuickCreateBackground {

QString presetID(const BackgroundFill& fill) {
    // Once a preset's fill is given a different first colour it stops matching, and the result is
    // another equal preset's id or the empty one.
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
    return BackgroundEdits::primaryColor(fill);
}

void pickColor(DMGProject& project, const RGBAColor& color) {
    BackgroundEdits::applyFillPrimaryColor(project.background.fill, color);
}

} // namespace vantle::QuickCreateBackground
