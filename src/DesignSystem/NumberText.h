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

} // namespace NumberText
} // namespace vantle
