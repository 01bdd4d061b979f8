/*
 * Moves a rectangle onto nearby guide lines or the grid, treating the horizontal axis first and
 * the vertical one second. On each axis the three lines of every target are gathered and
 * SnapChoice picks a match within reach; only when there is none may the grid step in. The axes
 * are independent, so one can follow a guide while the other follows the grid. The size never
 * changes, because the rectangle is only moved.
 */
#include "Features/CreativeAtelier/Canvas/CanvasSnapping.h"

#include "Features/CreativeAtelier/Canvas/CanvasGeometry.h"
#include "Features/CreativeAtelier/Canvas/SnapChoice.h"

#include <QVarLengthArray>
#include <array>

namespace vantle {

namespace {

// The snap targets in their order: the window, the items not excluded, the visible layers.
QVarLengthArray<QRectF, 16> targets(const CanvasSelection& excluding, const DMGProject& project) {
    QVarLengthArray<QRectF, 16> result;
    // The window is added unconditionally, so there is at least one target even in a project
    // without layers.
    result.append(QRectF(0, 0, project.window.width, project.window.height));
    if (excluding != CanvasSelection::appIcon())
        result.append(CanvasGeometry::iconSquare(project, FinderItemKind::appIcon));
    if (excluding != CanvasSelection::applications())
        result.append(CanvasGeometry::iconSquare(project, FinderItemKind::applications));
    for (const DesignLayer& layer : project.layers) {
        if (!layer.isHidden && excluding != CanvasSelection::layer(layer.id))
            result.append(CanvasGeometry::toRect(layer.frame));
    }
    return result;
}

} // namespace

CanvasSnapping CanvasSnapping::snap(const QRectF& rect, const CanvasSelection& excluding,
                                    const DMGProject& project, const CanvasSettings& settings, double scale,
                                    bool commandHeld) {
    CanvasSnapping result{rect, {}};
    if (commandHeld || !settings.snapping)
        return result;
    const QVarLengthArray<QRectF, 16> rects = targets(excluding, project);
    // The reach is fixed on screen, so it shrinks in window points as the zoom grows: 3 at scale
    // 2, 12 at scale 0.5. The scale must be above zero.
    const double threshold = kReach / scale;
    // Three values for each of 16 targets fit without a heap allocation; more targets still work.
    QVarLengthArray<double, 48> values;

    for (const QRectF& target : rects)
        values << target.left() << target.center().x() << target.right();
    const std::array horizontal{result.rect.left(), result.rect.center().x(), result.rect.right()};
    if (const std::optional<SnapChoice> choice = SnapChoice::best(
            horizontal, std::span<const double>(values.constData(), size_t(values.size())), threshold)) {
        result.rect.translate(choice->shift, 0);
        result.guides.append({CanvasGuide::Axis::vertical, choice->at, 0, project.window.height});
    } else if (settings.showGrid) {
        // moveLeft keeps the width: with a grid of 10, a left edge at 23 goes to 20 and the right
        // edge follows. No guide is added for a grid step.
        result.rect.moveLeft(CanvasGeometry::roundedToMultiple(result.rect.left(), settings.gridSize));
    }

    // The x values must go first, or the rectangle's y lines would be matched against them.
    values.clear();
    for (const QRectF& target : rects)
        values << target.top() << target.center().y() << target.bottom();
    const std::array vertical{result.rect.top(), result.rect.center().y(), result.rect.bottom()};
    if (const std::optional<SnapChoice> choice = SnapChoice::best(
            vertical, std::span<const double>(values.constData(), size_t(values.size())), threshold)) {
        result.rect.translate(0, choice->shift);
        result.guides.append({CanvasGuide::Axis::horizontal, choice->at, 0, project.window.width});
    } else if (settings.showGrid) {
        result.rect.moveTop(CanvasGeometry::roundedToMultiple(result.rect.top(), settings.gridSize));
    }
    return result;
}

} // namespace vantle
