/*
 * Starts from the bar's full width and subtracts parts in drop order until the rest fits.
 */
#include "Features/CreativeAtelier/CanvasInfoBarFit.h"

namespace vantle::CanvasInfoBarFit {

Shown fit(int width, const Widths& widths) {
    Shown shown;
    int needed = widths.always + widths.imageSize + widths.windowSize + widths.warningText;
    const auto drop = [&](bool& part, int partWidth) {
        // An exact fit drops nothing: 100 + 50 + 40 at width 140 loses only the 50.
        if (needed > width) {
            part = false;
            needed -= partWidth;
        }
    };
    drop(shown.imageSize, widths.imageSize);
    drop(shown.windowSize, widths.windowSize);
    drop(shown.warningText, widths.warningText);
    return shown;
}

} // namespace vantle::CanvasInfoBarFit
