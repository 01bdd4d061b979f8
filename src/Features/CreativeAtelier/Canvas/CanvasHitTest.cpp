/*
 * Finds what a press at a window point lands on, then derives the new selection and the undo name
 * from that target. hitTest() returns at the first rule that matches, so the order of its checks
 * is the priority between overlapping things. Reaches given in screen points are divided by the
 * scale to compare them with window points.
 */
#include "Features/CreativeAtelier/Canvas/CanvasHitTest.h"

#include "Features/CreativeAtelier/Canvas/CanvasGeometry.h"
#include "Platform/Localization.h"

#include <cmath>

namespace vantle::CanvasHitTest {

namespace {

double distance(const QPointF& a, const QPointF& b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

CanvasHitTarget hitTest(const Situation& situation, const QPointF& p) {
    const DMGProject& project = situation.project;
    const double s = situation.scale;
    // Only y is tested, so a point above the content answers as the title bar at any x, even while
    // a creation tool is active.
    if (p.y() < 0)
        return CanvasHitTarget::titleBar();
    // Comes before the tool check, so a selected window can still be resized while a creation tool
    // is active. At scale 2 the reach of 14 is 7 window points.
    if (situation.selection == CanvasSelection::window() &&
        distance(p, {project.window.width, project.window.height}) < kWindowCornerReach / s)
        return CanvasHitTarget::windowResize();
    if (situation.tool != CanvasTool::select)
        return CanvasHitTarget::create(situation.tool);
    // Handles come before items and layers, so one lying over an icon can still be grabbed.
    if (const DesignLayer* layer = CanvasGeometry::selectedLayer(project, situation.selection);
        layer && !layer->isHidden && !layer->isLocked) {
        for (const CanvasHandle handle : kCanvasHandles) {
            if (distance(CanvasGeometry::handlePosition(*layer, handle), p) < kHandleReach / s)
                return CanvasHitTarget::handle(layer->id, handle);
        }
    }
    // Where the two items overlap, the Applications link is the one drawn on top.
    for (const FinderItemKind kind : {FinderItemKind::applications, FinderItemKind::appIcon}) {
        if (CanvasGeometry::containsHalfOpen(CanvasGeometry::itemHitRect(project, kind), p))
            return CanvasHitTarget::item(kind);
    }
    // The list runs from bottom to top, so it is walked backwards. The outset is not divided by
    // the scale: 3 window points are 6 screen points at scale 2.
    for (auto layer = project.layers.crbegin(); layer != project.layers.crend(); ++layer) {
        if (layer->isHidden || !CanvasGeometry::layerContains(*layer, p, kLayerOutset))
            continue;
        // A locked layer hides the layers beneath it from the pointer and acts as the background.
        return layer->isLocked ? CanvasHitTarget::background() : CanvasHitTarget::layer(layer->id);
    }
    return CanvasHitTarget::background();
}

std::optional<CanvasSelection> selectionFor(const CanvasHitTarget& target,
                                            const std::optional<CanvasSelection>& current) {
    switch (target.kind()) {
    case CanvasHitTarget::Kind::item:
        return target.itemKind() == FinderItemKind::appIcon ? CanvasSelection::appIcon()
                                                            : CanvasSelection::applications();
    case CanvasHitTarget::Kind::layer:
    case CanvasHitTarget::Kind::handle:
        // A handle yields its own layer, so starting a resize keeps that layer selected.
        return CanvasSelection::layer(target.layerID());
    case CanvasHitTarget::Kind::titleBar:
    case CanvasHitTarget::Kind::windowResize:
        return CanvasSelection::window();
    case CanvasHitTarget::Kind::background:
        return CanvasSelection::background();
    case CanvasHitTarget::Kind::create:
        break;
    }
    // Only a creation gets here, and it has no layer id to select.
    return current;
}

QString actionName(const CanvasHitTarget& target) {
    switch (target.kind()) {
    case CanvasHitTarget::Kind::item:
        return localized("Move Icon");
    case CanvasHitTarget::Kind::layer:
        return localized("Move Layer");
    case CanvasHitTarget::Kind::handle:
        return localized("Resize Layer");
    case CanvasHitTarget::Kind::windowResize:
        return localized("Resize Window");
    case CanvasHitTarget::Kind::background:
        return localized("Move Background Image");
    case CanvasHitTarget::Kind::titleBar:
    case CanvasHitTarget::Kind::create:
        break;
    }
    // The title bar and a creation have no name of their own and share this general one.
    return localized("Edit");
}

} // namespace vantle::CanvasHitTest
