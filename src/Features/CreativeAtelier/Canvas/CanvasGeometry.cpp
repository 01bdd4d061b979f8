/*
 * Places the drawn window in its view, converts screen points to window points and gives the
 * rectangles of items and layers. Scrolling and zooming work one axis at a time: fits() chooses
 * between centring and scrolling, origin() places the window, limit() bounds the offset, and
 * anchoredAxis() combines the three. Layers go through rotated(), forward to place a handle and
 * backward to bring a point into the unrotated frame. No function keeps state.
 */
#include "Features/CreativeAtelier/Canvas/CanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantle::CanvasGeometry {

double viewScale(double zoom, double pinch) {
    // std::max(scale, 0.1) would hand back a NaN first argument, as comparisons with NaN are
    // false, hence the separate test. Zoom 0.5 with pinch 0.1 gives 0.05, which is raised to 0.1.
    const double scale = zoom * pinch;
    // A NaN zoom must not make every tolerance NaN: it counts as the floor.
    return std::isnan(scale) ? 0.1 : std::max(scale, 0.1);
}

QPointF contentPoint(const QPointF& screen, double scale) {
    // The scale must not be 0, which viewScale() ensures. A negative y in the result means the
    // point is above the content; hitTest() relies on that.
    return {screen.x() / scale, screen.y() / scale - kTitleBar};
}

namespace {

bool fits(double window, double view, double margin) {
    // An exact fit counts: a window 800 wide with margin 20 in a view of 840 is centred at 20,
    // just where the scrolling branch puts it at offset 0, so nothing jumps at the boundary.
    return window + 2 * margin <= view;
}

double origin(double window, double view, double margin, double offset) {
    return fits(window, view, margin) ? (view - window) / 2 : margin - offset;
}

double limit(double window, double view, double margin) {
    // Rounding up keeps the last fraction of a point reachable: window 900.4, margin 20 and view
    // 800 give 941 - 800 = 141.
    return std::clamp(std::ceil(window + 2 * margin) - view, 0.0, 1.0e7);
}

// One axis of anchoredOffset; the window and the margin are those after the change.
double anchoredAxis(double window, double margin, double oldView, double oldScale, double oldAnchor,
                    double oldOffset, double newView, double newScale, double newAnchor) {
    const double newWindow = window * newScale;
    if (fits(newWindow, newView, margin))
        return 0;
    // The design point under the anchor, in screen points of the old scale from the window's edge.
    const double fromEdge = oldAnchor - origin(window * oldScale, oldView, margin, oldOffset);
    // Distances from the window's edge grow with the scale. Window 1000, margin 20, view 800,
    // offset 100, anchor 400, scale 1 to 2: the old origin is -80, fromEdge 480, the new origin
    // 400 - 960 = -560, and the offset 20 + 560 = 580.
    const double newOrigin = newAnchor - fromEdge * (newScale / oldScale);
    // Solves origin()'s scrolling branch for the offset. Near the ends of the range the clamp wins
    // and the anchored point shifts.
    return std::clamp(margin - newOrigin, 0.0, limit(newWindow, newView, margin));
}

} // namespace

QPointF windowOrigin(const ViewPlacement& placement, double scale, const QPointF& offset) {
    const QSizeF window = placement.window * scale;
    return {origin(window.width(), placement.view.width(), placement.margin, offset.x()),
            origin(window.height(), placement.view.height(), placement.margin, offset.y())};
}

QSizeF scrollLimit(const ViewPlacement& placement, double scale) {
    const QSizeF window = placement.window * scale;
    return {limit(window.width(), placement.view.width(), placement.margin),
            limit(window.height(), placement.view.height(), placement.margin)};
}

QPointF anchoredOffset(const AnchoredView& before, const QPointF& oldOffset, const AnchoredView& after) {
    const QSizeF window = after.placement.window;
    const double margin = after.placement.margin;
    const QSizeF oldView = before.placement.view, newView = after.placement.view;
    return {anchoredAxis(window.width(), margin, oldView.width(), before.scale, before.anchor.x(),
                         oldOffset.x(), newView.width(), after.scale, after.anchor.x()),
            anchoredAxis(window.height(), margin, oldView.height(), before.scale, before.anchor.y(),
                         oldOffset.y(), newView.height(), after.scale, after.anchor.y())};
}

QPointF zoomAnchoredOffset(const ViewPlacement& placement, double oldScale, double newScale,
                           const QPointF& anchor, const QPointF& oldOffset) {
    return anchoredOffset({placement, oldScale, anchor}, oldOffset, {placement, newScale, anchor});
}

bool containsHalfOpen(const QRectF& rect, const QPointF& p) {
    // Written as negated comparisons so that a NaN size is rejected too.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return false;
    return rect.left() <= p.x() && p.x() < rect.left() + rect.width() && rect.top() <= p.y() &&
           p.y() < rect.top() + rect.height();
}

double roundedPoint(double value) {
    return std::round(value);
}

double roundedToMultiple(double value, double step) {
    // The step must not be 0. With step 5, 12.5 becomes round(2.5) × 5 = 15.
    return std::round(value / step) * step;
}

const FinderItemPlacement& item(const DMGProject& project, FinderItemKind kind) {
    return kind == FinderItemKind::appIcon ? project.appItem : project.applicationsItem;
}

QRectF iconSquare(const DMGProject& project, FinderItemKind kind) {
    const CanvasPoint c = item(project, kind).center;
    const double i = project.window.iconSize;
    return {c.x - i / 2, c.y - i / 2, i, i};
}

QRectF itemHitRect(const DMGProject& project, FinderItemKind kind) {
    const CanvasPoint c = item(project, kind).center;
    const double i = project.window.iconSize, t = project.window.textSize;
    // Icon size 100, text size 12 and centre (200, 150) give left 144, top 94, width 112 and
    // height 100 + 24 + 12 = 136.
    return {c.x - i / 2 - 6, c.y - i / 2 - 6, i + 12, i + (t * 1.25 + 9) + 12};
}

QPointF rotated(const QPointF& p, const QPointF& centre, double degrees) {
    // Returns the point exactly, without the rounding that subtracting and re-adding the centre
    // could bring.
    if (degrees == 0)
        return p;
    const double radians = degrees * std::numbers::pi / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    const double x = p.x() - centre.x(), y = p.y() - centre.y();
    return {centre.x() + c * x - s * y, centre.y() + s * x + c * y};
}

QRectF toRect(const CanvasRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

QPointF handlePosition(const DesignLayer& layer, CanvasHandle handle) {
    return rotated(handlePoint(handle, layer.frame), toRect(layer.frame).center(), layer.rotation);
}

bool layerContains(const DesignLayer& layer, const QPointF& p, double outset) {
    const QRectF frame = toRect(layer.frame);
    // Turning the point back by the layer's angle lets a plain rectangle test serve a rotated
    // layer.
    const QPointF local = rotated(p, frame.center(), -layer.rotation);
    return containsHalfOpen(frame.adjusted(-outset, -outset, outset, outset), local);
}

const DesignLayer* selectedLayer(const DMGProject& project, const std::optional<CanvasSelection>& selection) {
    if (!selection || selection->kind() != CanvasSelection::Kind::layer)
        return nullptr;
    const auto found =
        std::find_if(project.layers.cbegin(), project.layers.cend(),
                     [&](const DesignLayer& layer) { return layer.id == selection->layerID(); });
    // The pointer leads into project.layers, so it is valid only until that list changes.
    return found == project.layers.cend() ? nullptr : &*found;
}

std::optional<QRectF> selectedRect(const DMGProject& project,
                                   const std::optional<CanvasSelection>& selection) {
    if (!selection)
        return std::nullopt;
    switch (selection->kind()) {
    case CanvasSelection::Kind::appIcon:
        return iconSquare(project, FinderItemKind::appIcon);
    case CanvasSelection::Kind::applications:
        return iconSquare(project, FinderItemKind::applications);
    case CanvasSelection::Kind::layer: {
        const DesignLayer* layer = selectedLayer(project, selection);
        // selectedLayer() ignores the flags, so hidden layers are filtered here; a locked one
        // still gets its rectangle. The frame comes back without the layer's rotation.
        if (!layer || layer->isHidden)
            return std::nullopt;
        return toRect(layer->frame);
    }
    case CanvasSelection::Kind::window:
    case CanvasSelection::Kind::background:
        break;
    }
    return std::nullopt;
}

} // namespace vantle::CanvasGeometry
