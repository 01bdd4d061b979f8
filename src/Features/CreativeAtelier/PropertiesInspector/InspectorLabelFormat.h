#pragma once

#include <QString>

namespace vantle {

// The texts of the window, background and Finder item inspectors' labels that are not a slider's
// value (SliderLabel).
namespace InspectorLabelFormat {

// A stored factor as whole percents (SliderLabel's rule): 0.29 reads "29%", 0.289 "28%".
QString percent(double factor);

// The label-size stepper's text, "12 pt" for 12.5.
QString pointSize(double value);
// A window size preset's title, "640 × 400".
QString sizeTitle(int width, int height);

} // namespace InspectorLabelFormat
} // namespace vantle
