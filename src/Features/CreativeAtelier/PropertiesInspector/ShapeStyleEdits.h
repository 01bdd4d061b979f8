#pragma once

#include "Models/ShapeStyle.h"

namespace vantle {

// What the shape section's Fill and Stroke rows do to a style.
namespace ShapeStyleEdits {

// The colours the two switches give when they are turned on, whatever colour was there before.
inline const RGBAColor kFillOnColor{1, 1, 1, 0.6};
inline const RGBAColor kStrokeOnColor{134 / 255.0, 134 / 255.0, 139 / 255.0, 1};

// On: the switch's colour, unless a colour is already there; off: no colour. Width and corner
// radius stay as they are.
void setFillOn(ShapeStyle& style, bool on);
void setStrokeOn(ShapeStyle& style, bool on);

// The well's colour, only while the style has that colour: a colour dialog still open after the
// switch went off (or an undo took the colour away) must not turn it back on.
void setFillColor(ShapeStyle& style, const RGBAColor& color);
void setStrokeColor(ShapeStyle& style, const RGBAColor& color);

} // namespace ShapeStyleEdits
} // namespace vantle
