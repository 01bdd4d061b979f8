#pragma once

#include <QRect>
#include <QSize>

// How a new window first appears on a screen too small for its default size. The Mac shrinks such
// a window to the visible part of the screen; here the window opens maximized, so the window
// manager fits it, title bar and all, into the screen's free area, and it keeps a size that fits
// for when it is restored.
namespace vantle::WindowFit {

// What the window manager's frame adds to a window's height (its title bar), which the window's
// own size does not count.
inline constexpr int kTitleBarAllowance = 40;

struct Placement {
    QSize size;
    bool maximized = false;

    bool operator==(const Placement&) const = default;
};

// The default size where it fits into `available` (a screen's free area) with its title bar;
// otherwise maximized, with a restore size that fits.
Placement initial(QSize preferred, QRect available);

} // namespace vantle::WindowFit
