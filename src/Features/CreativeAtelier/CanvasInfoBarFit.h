#pragma once

// Which parts of the canvas info bar show at a width, so that the bar never makes the design
// page, and with it the window, wider than the canvas column's minimum.
namespace vantle::CanvasInfoBarFit {

// The widths the bar's parts take, spacing included. The zoom controls, the divider, the
// warning's icon and the Finder appearance switch always show.
struct Widths {
    int always = 0;
    int imageSize = 0;
    int windowSize = 0;
    int warningText = 0; // 0 while there is no warning
};

struct Shown {
    bool imageSize = true;
    bool windowSize = true;
    bool warningText = true;

    bool operator==(const Shown&) const = default;
};

// As the bar narrows, the background's pixel size goes first, then the window's size (the
// status bar and the layers panel show it too), then the warning's text, whose icon stays with
// the text as its tooltip.
Shown fit(int width, const Widths& widths);

} // namespace vantle::CanvasInfoBarFit
