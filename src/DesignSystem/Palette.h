/*
 * Turns colour tokens into QColor values, for a given appearance or for the one shown now. The
 * inline functions are shorthands that pass their token to the one-argument color, which looks up
 * the appearance at each call. They return plain values, so a colour that a caller stores does not
 * follow a later change of appearance and has to be fetched again.
 */
#pragma once

#include "DesignSystem/ColorToken.h"

#include <QColor>

namespace vantle::DS::Palette {

// The token's colour in the given appearance.
QColor color(ColorToken token, bool dark);
// The token's colour in the appearance shown now (`Appearance::isDark()`).
QColor color(ColorToken token);

inline QColor stage() {
    return color(ColorToken::stage);
}
inline QColor surface() {
    return color(ColorToken::surface);
}
inline QColor raised() {
    return color(ColorToken::raised);
}
inline QColor raisedHover() {
    return color(ColorToken::raisedHover);
}
inline QColor field() {
    return color(ColorToken::field);
}
// Translucent, like border, gridDot and the three text colours: the result depends on what is
// painted beneath.
inline QColor hairline() {
    return color(ColorToken::hairline);
}
inline QColor border() {
    return color(ColorToken::border);
}
inline QColor gridDot() {
    return color(ColorToken::gridDot);
}
inline QColor primaryText() {
    return color(ColorToken::primaryText);
}
inline QColor secondaryText() {
    return color(ColorToken::secondaryText);
}
inline QColor tertiaryText() {
    return color(ColorToken::tertiaryText);
}
inline QColor success() {
    return color(ColorToken::success);
}
inline QColor warning() {
    return color(ColorToken::warning);
}
inline QColor danger() {
    return color(ColorToken::danger);
}
inline QColor info() {
    return color(ColorToken::info);
}
inline QColor guide() {
    return color(ColorToken::guide);
}
inline QColor accent() {
    return color(ColorToken::accent);
}
inline QColor controlTrack() {
    return color(ColorToken::controlTrack);
}
inline QColor selectedControl() {
    return color(ColorToken::selectedControl);
}
inline QColor selectedControlText() {
    return color(ColorToken::selectedControlText);
}

} // namespace vantle::DS::Palette
