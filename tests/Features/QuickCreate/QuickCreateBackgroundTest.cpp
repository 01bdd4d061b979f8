/*
 * Checks how a background fill and the built-in presets map onto each other. A fill names the
 * first preset it equals exactly, a preset id writes that preset's fill into a project, and a
 * picked colour replaces the first colour of a fill. An empty QString stands for Custom both ways:
 * it is the answer for a fill with no match, and choosing it changes nothing. Cases come from the
 * live preset list, which must not be empty.
 */
#include "Features/QuickCreate/QuickCreateBackground.h"

#include "Models/BackgroundPreset.h"
#include "Models/DMGProject.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(QuickCreateBackground, TheSelectionIsTheFirstPresetWithExactlyThatFillElseCustom) {
    for (const BackgroundPreset& preset : BackgroundPreset::all())
        EXPECT_EQ(QuickCreateBackground::presetID(preset.fill), preset.id) << preset.name.toStdString();

    const BackgroundPreset& first = BackgroundPreset::all().first();
    BackgroundFill nearly = first.fill;
    // The channel moves by the smallest step towards 2, so it changes even when it is already 1. A
    // match by tolerance or rounded colour would still find the preset and fail here.
    std::visit(
        [](auto& payload) {
            if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, BackgroundFill::Solid>)
                payload.color.red = std::nextafter(payload.color.red, 2.0);
            else
                payload.second.blue = std::nextafter(payload.second.blue, 2.0);
        },
        nearly.value);
    EXPECT_EQ(QuickCreateBackground::presetID(nearly), QString());
    EXPECT_EQ(QuickCreateBackground::presetID(BackgroundFill::radial({0.1, 0.2, 0.3, 1}, {0, 0, 0, 1})),
              QString());
}

TEST(QuickCreateBackground, ALinearPresetIsNotMatchedAtAnotherAngle) {
    for (const BackgroundPreset& preset : BackgroundPreset::all()) {
        const BackgroundFill::Linear* linear = preset.fill.asLinear();
        if (!linear)
            continue;
        // The colours stay the same, so the angle is the one thing that can break the match.
        const BackgroundFill turned =
            BackgroundFill::linear(linear->first, linear->second, linear->angle + 45);
        EXPECT_EQ(QuickCreateBackground::presetID(turned), QString()) << preset.name.toStdString();
        return;
    }
    GTEST_SKIP() << "no built-in preset is a linear gradient";
}

TEST(QuickCreateBackground, ChoosingAPresetSetsTheFillAloneAndCustomChangesNothing) {
    DMGProject project;
    project.background.fill = BackgroundFill::solid({0.5, 0.5, 0.5, 1});
    project.background.image = BackgroundImage{};
    project.background.image->assetID = QStringLiteral("picture");
    project.name = QStringLiteral("Kept");
    const BackgroundPreset& last = BackgroundPreset::all().last();

    DMGProject chosen = project;
    QuickCreateBackground::choosePreset(chosen, last.id);
    // Whole projects are compared, so a cleared image or a changed name fails as surely as a wrong
    // fill.
    DMGProject expected = project;
    expected.background.fill = last.fill;
    EXPECT_EQ(chosen, expected);

    for (const QString& id : {QString(), QStringLiteral("no-such-preset")}) {
        DMGProject unchanged = project;
        QuickCreateBackground::choosePreset(unchanged, id);
        EXPECT_EQ(unchanged, project) << id.toStdString();
    }
}

TEST(QuickCreateBackground, APickedColourReplacesOnlyTheFirstColour) {
    const RGBAColor picked{0.25, 0.5, 0.75, 1};
    const RGBAColor first{1, 0, 0, 1};
    const RGBAColor second{0, 0, 1, 1};
    struct Case {
        BackgroundFill before;
        BackgroundFill after;
    };
    // A solid fill has just one colour and changes completely; the gradients must keep their
    // second colour, and the linear one its angle of 30.
    const Case cases[] = {
        {BackgroundFill::solid(first), BackgroundFill::solid(picked)},
        {BackgroundFill::linear(first, second, 30), BackgroundFill::linear(picked, second, 30)},
        {BackgroundFill::radial(first, second), BackgroundFill::radial(picked, second)},
    };
    for (const Case& c : cases) {
        DMGProject project;
        project.background.fill = c.before;
        EXPECT_EQ(QuickCreateBackground::firstColor(c.before), first);
        QuickCreateBackground::pickColor(project, picked);
        EXPECT_EQ(project.background.fill, c.after);
        EXPECT_EQ(QuickCreateBackground::firstColor(project.background.fill), picked);
    }
}

} // namespace
} // namespace vantle
