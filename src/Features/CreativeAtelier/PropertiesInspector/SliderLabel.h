#pragma once

#include <QString>

namespace vantle {

// The value texts beside the inspector's sliders. A slider over a factor shows the factor × 100,
// and that product carries binary noise: 0.29 × 100 is 28.999999999999996. A value within 1e-9 of
// a whole number therefore counts as that number before its fraction is dropped, so opacity 0.29
// reads "29%" while 0.289 still reads "28%". Non-finite values (hand-edited files) read "—", "∞"
// and "-∞"; whole parts beyond 64 bits keep all their digits.
namespace SliderLabel {

// The whole part, truncated toward zero after the snap ("-12" for −12.7, "0" for 0.5).
QString wholePart(double value);
// The whole part followed by "%": opacity, scale.
QString percent(double value);
// The whole part followed by "°": rotation, gradient angle.
QString degrees(double value);
// "%.1f": letter spacing, stroke width, arrow thickness ("3.0", "-2.0").
QString oneDecimal(double value);

} // namespace SliderLabel
} // namespace vantle
