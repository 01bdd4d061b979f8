#pragma once

#include <QString>

namespace vantle {

// The one way numbers from projects become text. Such numbers may come from hand-edited files:
// NaN, infinities and whole numbers beyond 64 bits must format without failing, so nothing here
// converts a double to an integer type.
namespace NumberText {

// A whole number (equal to itself rounded half away from zero) without a decimal point ("58",
// "-3", negative zero as "0", 2^63 with all its digits); any other number with one decimal
// ("12.5", "3.1"). NaN is "—", infinities "∞" and "-∞".
QString format(double value);

// The number rounded to a whole number, halves away from zero ("%lld" of the rounded value).
QString rounded(double value);

// The whole part of the number, its fraction dropped ("%lld" of the truncated value: 640.7 is
// "640").
QString wholePart(double value);

// A fraction as a whole percentage, rounded half away from zero, with the sign right after the
// digits ("42%" for 0.42, "200%" for 2). Nothing is clamped: a zoom of 4 is "400%", so a view whose
// fraction lies in 0…1 clamps it itself. NaN and infinities, and fractions whose percentage
// overflows, give no text at all: a progress or zoom that is not a number has nothing to show.
QString percent(double fraction);

} // namespace NumberText
} // namespace vantle
