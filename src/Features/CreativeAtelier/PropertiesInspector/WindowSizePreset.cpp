#include "Features/CreativeAtelier/PropertiesInspector/WindowSizePreset.h"

#include "Features/CreativeAtelier/PropertiesInspector/InspectorLabelFormat.h"
#include "Models/DMGProject.h"

#include <cmath>

namespace vantle {

namespace {

// The scaled coordinate, rounded half away from zero, when it is a finite number.
void scale(double& coordinate, double ratio) {
    const double scaled = std::round(coordinate * ratio);
    if (std::isfinite(scaled))
        coordinate = scaled;
}

} // namespace

const QList<WindowSizePreset>& WindowSizePreset::all() {
    static const QList<WindowSizePreset> presets{{540, 340}, {600, 380}, {640, 400},
                                                 {660, 420}, {720, 450}, {800, 500}};
    return presets;
}

QString WindowSizePreset::title() const {
    return InspectorLabelFormat::sizeTitle(width, height);
}

void WindowSizePreset::apply(DMGProject& project) const {
    // Both ratios come from the size before it changes.
    const double rx = width / project.window.width;
    const double ry = height / project.window.height;
    project.window.width = width;
    project.window.height = height;
    for (FinderItemPlacement* item : {&project.appItem, &project.applicationsItem}) {
        scale(item->center.x, rx);
        scale(item->center.y, ry);
    }
}

} // namespace vantle
