#pragma once

namespace vantle::DS {

// The colours of the palette by name. Widgets keep the name, not the colour, and resolve it when
// they paint, so switching the appearance recolours them without rebuilding anything.
enum class ColorToken {
    stage,
    surface,
    raised,
    raisedHover,
    field,
    hairline,
    border,
    gridDot,
    primaryText,
    secondaryText,
    tertiaryText,
    success,
    warning,
    danger,
    info,
    guide,
    // The system's accent colour (the Mac's default blue): primary buttons, selections, targets.
    accent,
    // Segmented controls, tab bars and switches: the track of the segments not chosen (and of a
    // switch that is off), the chosen segment, and its label. The chosen segment stands out from
    // the track by at least 3:1 and its label reads on it at 4.5:1, in both appearances.
    controlTrack,
    selectedControl,
    selectedControlText,
};

} // namespace vantle::DS
