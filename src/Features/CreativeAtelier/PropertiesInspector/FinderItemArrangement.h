#pragma once

namespace vantle {

struct DMGProject;

// The placement buttons of a Finder item's inspector. `isApp` names the item the inspector edits:
// the app icon, or else the link to /Applications; "the other item" is its partner. Positions are
// unrounded fractions of the window width and are not clamped. A coordinate that would not be a
// finite number (a window of zero or non-finite width read from a file) keeps its value: the
// project could not be saved with it.
namespace FinderItemArrangement {

// "Center": the item's x becomes half the window width; y stays.
void centerItem(DMGProject& project, bool isApp);
// "Align Rows": the other item moves to this item's row; its x stays.
void alignRows(DMGProject& project, bool isApp);
// "Mirror": the other item moves to (window width − x, y) of this item.
void mirrorItems(DMGProject& project, bool isApp);

} // namespace FinderItemArrangement
} // namespace vantle
