/*
 * Reduces a background fill to one colour, weighs it into a luminance and compares that with two
 * thresholds that leave an undecided band between them.
 */
#include "Features/CreativeAtelier/LabelLegibility.h"

namespace vantle::LabelLegibility {

namespace {

RGBAColor mean(const RGBAColor& a, const RGBAColor& b) {
    return {(a.red + b.red) / 2, (a.green + b.green) / 2, (a.blue + b.blue) / 2, (a.alpha + b.alpha) / 2};
}

RGBAColor fillColor(const BackgroundFill& fill) {
    if (const auto* solid = fill.asSolid())
        return solid->color;
    if (const auto* linear = fill.asLinear())
        return mean(linear->first, linear->second);
    // std::get throws for any alternative but radial, so a new fill kind needs its own branch
    // above.
    const auto& radial = std::get<BackgroundFill::Radial>(fill.value);
    return mean(radial.first, radial.second);
}

} // namespace

std::optional<bool> unreadableIn(const BackgroundSettings& background) {
    if (background.image)
        return std::nullopt;
    const RGBAColor color = fillColor(background.fill);
    // Pure green gives 0.7152 and counts as light, pure red 0.2126 as dark; a grey of 0.5 stays
    // undecided.
    const double luminance = 0.2126 * color.red + 0.7152 * color.green + 0.0722 * color.blue;
    if (luminance > 0.6)
        return true;
    if (luminance < 0.35)
        return false;
    return std::nullopt; // NaN components land here too: no warning rather than a wrong one
}

} // namespace vantle::LabelLegibility
