#include "DesignSystem/Palette.h"

#include "DesignSystem/Appearance.h"

#include <array>

namespace vantle::DS::Palette {
namespace {

struct Pair {
    QRgb light;
    QRgb dark;
};

// Fixed colours, light and dark, all opaque. Indexed by ColorToken up to `guide`, except the
// translucent ones, which are derived from the primary foreground below.
constexpr std::array<Pair, 20> kFixed{{
    {0xEDEDF0, 0x17171A}, // stage
    {0xFFFFFF, 0x1E1E21}, // surface
    {0xF5F5F7, 0x26262A}, // raised
    {0xEEEEF1, 0x2D2D32}, // raisedHover
    {0xFFFFFF, 0x2A2A2F}, // field
    {0, 0},               // hairline: derived
    {0, 0},               // border: derived
    {0, 0},               // gridDot: derived
    {0, 0},               // primaryText: derived
    {0, 0},               // secondaryText: derived
    {0, 0},               // tertiaryText: derived
    {0x248A3D, 0x30D158}, // success
    {0xB25000, 0xFF9F0A}, // warning
    {0xD70015, 0xFF453A}, // danger
    {0x0066CC, 0x64A8FF}, // info
    {0xFF2D78, 0xFF5C93}, // guide
    {0x007AFF, 0x0A84FF}, // accent: the Mac's default blue
    {0xE3E3E8, 0x141416}, // controlTrack: below the surfaces in dark, so a chosen segment lifts off it
    {0x0A6CE0, 0x0A6CE0}, // selectedControl: the accent, deep enough for a white label
    {0xFFFFFF, 0xFFFFFF}, // selectedControlText
}};

// The primary foreground (black in light, white in dark) at an opacity: the Mac's label colours
// and the hairlines are translucent, so they read the same on every surface below them.
QColor foreground(bool dark, double opacity) {
    QColor result = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    result.setAlphaF(float(opacity));
    return result;
}

} // namespace

QColor color(ColorToken token, bool dark) {
    switch (token) {
    case ColorToken::hairline:
        return foreground(dark, 0.08);
    case ColorToken::border:
        return foreground(dark, 0.12);
    case ColorToken::gridDot:
        return foreground(dark, 0.09);
    // The Mac's label colours: labelColor, secondaryLabelColor and tertiaryLabelColor.
    case ColorToken::primaryText:
        return foreground(dark, 0.85);
    case ColorToken::secondaryText:
        return foreground(dark, dark ? 0.55 : 0.5);
    case ColorToken::tertiaryText:
        return foreground(dark, dark ? 0.25 : 0.26);
    default:
        break;
    }
    const Pair& pair = kFixed[size_t(token)];
    return QColor::fromRgb(dark ? pair.dark : pair.light);
}

QColor color(ColorToken token) {
    return color(token, Appearance::instance().isDark());
}

} // namespace vantle::DS::Palette
