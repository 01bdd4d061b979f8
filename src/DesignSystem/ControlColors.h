#pragma once

#include "DesignSystem/ColorToken.h"

#include <optional>

namespace vantle::DS {

// The colours of a control that shows one of two states: a segment chosen or not (segmented
// controls, the mode tabs, tab bars), a switch on or off. Every such control paints from these,
// so the chosen state stands out by the same rule everywhere.
struct ControlColors {
    ColorToken onFill;
    ColorToken offFill;
    // The label drawn on each fill; a switch has none.
    std::optional<ColorToken> onInk;
    std::optional<ColorToken> offInk;

    static ControlColors segment() {
        return {ColorToken::selectedControl, ColorToken::controlTrack, ColorToken::selectedControlText,
                ColorToken::primaryText};
    }
    static ControlColors toggleSwitch() { return {ColorToken::accent, ColorToken::controlTrack, {}, {}}; }
};

} // namespace vantle::DS
