/*
 * Moves the centres of a project's two Finder items in place, with `isApp` choosing which one is
 * the reference and each write passing through one check for finite numbers.
 */
#include "Features/CreativeAtelier/PropertiesInspector/FinderItemArrangement.h"

#include "Models/DMGProject.h"

#include <cmath>

namespace vantle::FinderItemArrangement {

namespace {

FinderItemPlacement& item(DMGProject& project, bool isApp) {
    return isApp ? project.appItem : project.applicationsItem;
}

FinderItemPlacement& other(DMGProject& project, bool isApp) {
    return isApp ? project.applicationsItem : project.appItem;
}

void setIfFinite(double& coordinate, double value) {
    if (std::isfinite(value))
        coordinate = value;
}

} // namespace

void centerItem(DMGProject& project, bool isApp) {
    setIfFinite(item(project, isApp).center.x, project.window.width * 0.5);
}

void alignRows(DMGProject& project, bool isApp) {
    setIfFinite(other(project, isApp).center.y, item(project, isApp).center.y);
}

void mirrorItems(DMGProject& project, bool isApp) {
    const CanvasPoint from = item(project, isApp).center;
    CanvasPoint& to = other(project, isApp).center;
    // In a window 600 wide, an item at x 150 sends its partner to 450. The coordinates are checked
    // separately, so a width that is not finite still lets y follow.
    setIfFinite(to.x, project.window.width - from.x);
    setIfFinite(to.y, from.y);
}

} // namespace vantle::FinderItemArrangement
