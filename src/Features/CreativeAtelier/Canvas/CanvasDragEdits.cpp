/*
 * Builds the mutations of a drag as closures that store absolute values, not increments. Running
 * one twice gives the same result as running it once, and each step overwrites the one before.
 * Arguments are captured by value, so a mutation does not depend on the caller's variables still
 * existing.
 */
#include "Features/CreativeAtelier/Canvas/CanvasDragEdits.h"

#include <cmath>

namespace vantle::CanvasDragEdits {

ProjectEditor::Mutation setFrame(const QUuid& id, const CanvasRect& frame) {
    return [id, frame](DMGProject& project) {
        if (!std::isfinite(frame.x) || !std::isfinite(frame.y) || !std::isfinite(frame.width) ||
            !std::isfinite(frame.height))
            return;
        for (DesignLayer& layer : project.layers) {
            if (layer.id == id) {
                layer.frame = frame;
                return;
            }
        }
    };
}

ProjectEditor::Mutation setWindowSize(double width, double height) {
    return [width, height](DMGProject& project) {
        project.window.width = width;
        project.window.height = height;
    };
}

ProjectEditor::Mutation setBackgroundOffset(const BackgroundImage& start, const QPointF& delta) {
    return [start, delta](DMGProject& project) {
        if (!project.background.image)
            return;
        // From a starting offset of (10, 5), a delta of (3, -2) gives (13, 3), whatever offset an
        // earlier step has written.
        project.background.image->offset = {start.offset.x + delta.x(), start.offset.y + delta.y()};
    };
}

ProjectEditor::Mutation setItemCenter(FinderItemKind kind, const QPointF& center) {
    return [kind, center](DMGProject& project) {
        FinderItemPlacement& item =
            kind == FinderItemKind::appIcon ? project.appItem : project.applicationsItem;
        item.center = {center.x(), center.y()};
    };
}

} // namespace vantle::CanvasDragEdits
