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
};

} // namespace vantle::DS
