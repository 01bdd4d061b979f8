/*
 * Switches a style's fill and stroke on and off and recolours them, through two helpers for which
 * an empty optional means "off".
 */
#include "Features/CreativeAtelier/PropertiesInspector/ShapeStyleEdits.h"

namespace vantle::ShapeStyleEdits {

namespace {

// Switching on twice is harmless to the colour: only an empty optional takes `onColor`.
void setPresent(std::optional<RGBAColor>& colour, bool on, const RGBAColor& onColor) {
    if (!on)
        colour.reset();
    else if (!colour)
        colour = onColor;
}

// A pick replaces a colour but never creates one.
void setIfPresent(std::optional<RGBAColor>& colour, const RGBAColor& picked) {
    if (colour)
        colour = picked;
}

} // namespace

void setFillOn(ShapeStyle& style, bool on) {
    setPresent(style.fill, on, kFillOnColor);
}

void setStrokeOn(ShapeStyle& style, bool on) {
    setPresent(style.stroke, on, kStrokeOnColor);
}

void setFillColor(ShapeStyle& style, const RGBAColor& color) {
    setIfPresent(style.fill, color);
}

void setStrokeColor(ShapeStyle& style, const RGBAColor& color) {
    setIfPresent(style.stroke, color);
}

} // namespace vantle::ShapeStyleEdits
