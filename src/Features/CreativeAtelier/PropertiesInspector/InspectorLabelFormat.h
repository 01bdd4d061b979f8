#pragma once

#include <QString>

namespace vantle {

// The texts of the window, background and Finder item inspectors' labels.
namespace InspectorLabelFormat {

// The whole part of a value followed by a sign ("28%", "-12°"). A value within 1e-9 of a whole
// number counts as that number first: a percentage computed as 0.29 × 100 is 28.999999999999996
// and must read 29, while 28.9 still reads 28. NaN reads "—".
QString truncated(double value, const QString& sign);
// A stored factor as whole percents: 0.29 reads "29%", 0.289 "28%".
QString percent(double factor);
QString degrees(double value);

// The label-size stepper's text, "12 pt" for 12.5.
QString pointSize(double value);
// A window size preset's title, "640 × 400".
QString sizeTitle(int width, int height);

} // namespace InspectorLabelFormat
} // namespace vantle
