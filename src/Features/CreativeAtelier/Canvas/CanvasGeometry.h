#pragma once

#include "DMGEngine/Finder/FinderViewSettings.h"
#include "Features/CreativeAtelier/Canvas/CanvasHandle.h"
#include "Features/CreativeAtelier/Canvas/FinderItemKind.h"
#include "Features/Editing/CanvasSelection.h"
#include "Models/DMGProject.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// The canvas's two coordinate spaces and the rectangles it hit-tests and outlines.
//
// Window points: the installer window's content as Finder shows it, origin at the top left of
// the content (below the title bar), y downward; every position of the project is in them.
// Screen points: the drawn window's own space, origin at the top left of the drawn title bar.
namespace vantle::CanvasGeometry {

// Height of the drawn title bar in window points: Finder's own, which the built image's window
// bounds count too.
inline constexpr double kTitleBar = finder::FinderViewSettings::kTitleBarHeight;

// Screen points per window point: zoom × pinch, never below 0.1, so a tolerance of t screen
// points never exceeds 10 × t window points.
double viewScale(double zoom, double pinch);

// Screen point to window point: divided by the scale, then the title bar taken off.
QPointF contentPoint(const QPointF& screen, double scale);

// What places the drawn window in the canvas view: the window's size at scale 1 in screen
// points (title bar included), the view's size and the margin kept around a window that does
// not fit.
struct ViewPlacement {
    QSizeF window;
    QSizeF view;
    double margin = 0;
};

// The drawn window's top left in view coordinates at `scale`, per axis: centred while the
// window with a margin on both sides fits in the view (the scroll offset then plays no part),
// else the margin less the scroll offset.
QPointF windowOrigin(const ViewPlacement& placement, double scale, const QPointF& offset);

// The largest scroll offset per axis, in whole points: 0 while the window fits; capped at 10⁷ so
// a huge window from a hand-edited project cannot overflow a scroll bar.
QSizeF scrollLimit(const ViewPlacement& placement, double scale);

// The scroll offset after the scale goes from `oldScale` to `newScale` that keeps the design
// point under `anchor` (view coordinates) under it: the pointer for the wheel and a pinch, the
// view's centre for keys and menus. Clamped to [0, scrollLimit]; where the window fits at the
// new scale it is centred and the offset is 0.
QPointF zoomAnchoredOffset(const ViewPlacement& placement, double oldScale, double newScale,
                           const QPointF& anchor, const QPointF& oldOffset);

// A view, its scale and a point in it, before or after a change.
struct AnchoredView {
    ViewPlacement placement;
    double scale = 1;
    QPointF anchor;
};

// The scroll offset after a change of scale or of the view's size that brings the design point
// under `before.anchor` to `after.anchor`: the centre stays the centre when a column shown or
// hidden resizes the canvas. The window and the margin are those after. Clamped likewise.
QPointF anchoredOffset(const AnchoredView& before, const QPointF& oldOffset, const AnchoredView& after);

// Whether p lies in the rectangle with its minimum edges included and its maximum edges not.
// QRectF::contains includes both; a rectangle without positive width and height holds nothing.
bool containsHalfOpen(const QRectF& rect, const QPointF& p);

// Halves away from zero (std::round; qRound and "%.0f" round differently at the edges).
double roundedPoint(double value);
// round(value / step) × step.
double roundedToMultiple(double value, double step);

const FinderItemPlacement& item(const DMGProject& project, FinderItemKind kind);

// The item's icon square: its centre ± iconSize / 2.
QRectF iconSquare(const DMGProject& project, FinderItemKind kind);

// The clickable rectangle of a Finder item: the icon square grown by 6 on the left, top and
// right, and downward by the one-line label block (1.25 × textSize + 9) plus 6.
QRectF itemHitRect(const DMGProject& project, FinderItemKind kind);

// `p` turned by `degrees` about `centre` (positive turns clockwise on screen, y downward).
QPointF rotated(const QPointF& p, const QPointF& centre, double degrees);

// Where a handle of the layer is on screen, its rotation applied about the frame's centre.
QPointF handlePosition(const DesignLayer& layer, CanvasHandle handle);

// Whether the layer's frame, grown by `outset` on every side, holds p in the layer's own
// (unrotated) axes.
bool layerContains(const DesignLayer& layer, const QPointF& p, double outset);

// The layer the selection names, whatever its flags; none for another selection or a layer
// that is gone.
const DesignLayer* selectedLayer(const DMGProject& project, const std::optional<CanvasSelection>& selection);

// What the selection outline surrounds: an item's icon square, or a visible selected layer's
// frame; none for the window, the background, a hidden or missing layer, or no selection.
std::optional<QRectF> selectedRect(const DMGProject& project,
                                   const std::optional<CanvasSelection>& selection);

QRectF toRect(const CanvasRect& rect);

} // namespace vantle::CanvasGeometry
