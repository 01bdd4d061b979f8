#pragma once

#include "Models/BackgroundSettings.h"

#include <optional>

namespace vantle {

// Finder draws the names under the icons itself, white in Dark Mode and black in Light Mode, and
// their colour cannot be changed. This estimates from the fill in which appearance they will be
// hard to read.
namespace LabelLegibility {

// true: hard to read in Dark Mode (light fill, L > 0.6); false: hard to read in Light Mode (dark
// fill, L < 0.35); none between, or when a picture decides what lies under the labels. L is the
// Rec. 709 luminance of the stored components (no gamma, alpha ignored) of the solid colour or of
// the mean of a gradient's two colours.
std::optional<bool> unreadableIn(const BackgroundSettings& background);

} // namespace LabelLegibility
} // namespace vantle
