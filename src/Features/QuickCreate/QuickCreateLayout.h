#pragma once

#include "Models/CanvasPoint.h"

#include <QStringList>
#include <optional>

namespace vantle {

struct DMGProject;

// The arrangements of the two Finder items the configure step offers. An arrangement is not
// stored: it is recognised from where the items stand, for the window's current size.
namespace QuickCreateLayout {

inline constexpr int kSideBySide = 0;
inline constexpr int kAppLeftWideGap = 1;
inline constexpr int kCustom = 2;

// "Side by side", "App left, wide gap", "Custom": the titles of the codes 0, 1 and 2.
QStringList titles();

// A window coordinate in whole points, halves away from zero (0.27 × 650 = 175.5 gives 176).
double roundedPoint(double value);

struct Centers {
    CanvasPoint app;
    CanvasPoint applications;

    bool operator==(const Centers&) const = default;
};

// The item centres of arrangement 0 or 1 for a window of that size; none for "Custom" or any
// other code.
std::optional<Centers> centers(int code, double width, double height);

// The arrangement whose centres both items stand at exactly, else kCustom.
int layoutPreset(const DMGProject& project);

// Moves both items to the centres of arrangement 0 or 1 for the current window size; any other
// code leaves them where they are.
void applyLayout(DMGProject& project, int code);

} // namespace QuickCreateLayout
} // namespace vantle
