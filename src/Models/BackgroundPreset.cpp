#include "Models/BackgroundPreset.h"

#include "Platform/Localization.h"

namespace vantle {

namespace {

QList<BackgroundPreset> makePresets() {
    const auto rgb = [](int r, int g, int b) { return RGBAColor::fromBytes(r, g, b); };
    return {
        {QStringLiteral("apple-minimal"), localized("Apple Minimal"),
         BackgroundFill::linear(rgb(251, 251, 253), rgb(240, 240, 243), 90), rgb(134, 134, 139), false},
        {QStringLiteral("graphite"), localized("Graphite"),
         BackgroundFill::linear(rgb(44, 44, 47), rgb(31, 31, 34), 90), rgb(161, 161, 166), true},
        {QStringLiteral("slate"), localized("Slate"),
         BackgroundFill::linear(rgb(53, 59, 69), rgb(39, 44, 52), 90), rgb(154, 164, 178), true},
        {QStringLiteral("ocean"), localized("Ocean"),
         BackgroundFill::linear(rgb(22, 49, 74), rgb(15, 34, 54), 90), rgb(143, 179, 209), true},
        {QStringLiteral("atelier"), localized("Atelier"),
         BackgroundFill::radial(rgb(244, 242, 238), rgb(230, 227, 221)), rgb(138, 133, 124), false},
        {QStringLiteral("monochrome"), localized("Monochrome"), BackgroundFill::solid(rgb(255, 255, 255)),
         rgb(29, 29, 31), false},
    };
}

} // namespace

const QList<BackgroundPreset>& BackgroundPreset::all() {
    // A function-local static is built once, safely, even when first reached from several threads.
    static const QList<BackgroundPreset> presets = makePresets();
    return presets;
}

std::optional<BackgroundPreset> BackgroundPreset::preset(const QString& id) {
    for (const BackgroundPreset& preset : all()) {
        if (preset.id == id)
            return preset;
    }
    return std::nullopt;
}

size_t qHash(const BackgroundPreset& preset, size_t seed) {
    return ValueHasher(seed)
        .add(preset.id)
        .add(preset.name)
        .add(preset.fill)
        .add(preset.foreground)
        .add(preset.isDark)
        .result();
}

} // namespace vantle
