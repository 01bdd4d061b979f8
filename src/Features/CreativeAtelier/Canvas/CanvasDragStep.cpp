/*
 * Computes what one drag step should do and returns it, without writing to the project. The
 * dragged object's new geometry starts from the press snapshot plus the total travel, while the
 * current project is used only for snapping. Each kind of target fills just the parts of the
 * result it needs, so a step left empty means that nothing is to change.
 */
#include "Features/CreativeAtelier/Canvas/CanvasDragStep.h"

#include "Features/CreativeAtelier/Canvas/CanvasDragEdits.h"
#include "Features/CreativeAtelier/Canvas/CanvasGeometry.h"
#include "Features/CreativeAtelier/Canvas/CanvasSnapping.h"
#include "Features/CreativeAtelier/Canvas/LayerResize.h"

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

// The pointer leads into the given project's layer list and holds only while that list is
// unchanged; null when no layer has the id.
const DesignLayer* findLayer(const DMGProject& project, const QUuid& id) {
    for (const DesignLayer& layer : project.layers) {
        if (layer.id == id)
            return &layer;
    }
    return nullptr;
}

} // namespace

CanvasDragStep CanvasDragStep::apply(const CanvasDragState& state, const QPointF& delta,
                                     const QPointF& current, const DMGProject& project,
                                     const CanvasSettings& settings, double scale,
                                     Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Qt reports the Command key on macOS as ControlModifier.
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    const DMGProject& origin = state.origin;
    const CanvasHitTarget& target = state.target;
    CanvasDragStep step;

    switch (target.kind()) {
    case CanvasHitTarget::Kind::item: {
        const FinderItemKind kind = target.itemKind();
        const QRectF square = CanvasGeometry::iconSquare(origin, kind).translated(delta);
        // Names the dragged item itself, so that snapping can leave it out of what it aligns to.
        const CanvasSelection excluding =
            kind == FinderItemKind::appIcon ? CanvasSelection::appIcon() : CanvasSelection::applications();
        CanvasSnapping snapped = CanvasSnapping::snap(square, excluding, project, settings, scale, command);
        const QPointF centre = snapped.rect.center();
        // Rounds the centre, the value the project stores, and not the corner of the square.
        step.mutation =
            CanvasDragEdits::setItemCenter(kind, {std::round(centre.x()), std::round(centre.y())});
        step.guides = std::move(snapped.guides);
        break;
    }
    case CanvasHitTarget::Kind::layer: {
        const DesignLayer* layer = findLayer(origin, target.layerID());
        if (!layer)
            break;
        const QRectF moved = CanvasGeometry::toRect(layer->frame).translated(delta);
        CanvasSnapping snapped =
            CanvasSnapping::snap(moved, CanvasSelection::layer(layer->id), project, settings, scale, command);
        // Only the position is rounded. The size is copied from the snapshot, so a move cannot
        // change it: a layer 50.5 wide that snaps to x = 100.4 lands at 100 and stays 50.5 wide.
        const CanvasRect frame{std::round(snapped.rect.left()), std::round(snapped.rect.top()),
                               layer->frame.width, layer->frame.height};
        step.mutation = CanvasDragEdits::setFrame(layer->id, frame);
        step.guides = std::move(snapped.guides);
        break;
    }
    case CanvasHitTarget::Kind::handle: {
        const DesignLayer* layer = findLayer(origin, target.layerID());
        if (!layer)
            break;
        step.mutation = CanvasDragEdits::setFrame(
            layer->id, LayerResize::resized(*layer, target.handleKind(), delta, settings, shift, command));
        break;
    }
    case CanvasHitTarget::Kind::create: {
        // Takes the smaller coordinates as the corner, so dragging in any direction gives a
        // positive size. From (100, 100) to (60, 130) the rectangle starts at (60, 100) and
        // measures 40 × 30; with Shift the longer side counts for both and it becomes 40 × 40 from
        // the same corner.
        QRectF rect(std::min(state.start.x(), current.x()), std::min(state.start.y(), current.y()),
                    std::abs(delta.x()), std::abs(delta.y()));
        if (shift) {
            const double side = std::max(rect.width(), rect.height());
            rect.setSize({side, side});
        }
        // Only a preview: no mutation is set, and the layer is added when the drag ends.
        step.creationRect = rect;
        break;
    }
    case CanvasHitTarget::Kind::windowResize: {
        double width = origin.window.width + delta.x(), height = origin.window.height + delta.y();
        // Command turns the rounding off for as long as it is held, even when snapping is on in
        // the settings.
        if (!command && settings.snapping) {
            width = CanvasGeometry::roundedToMultiple(width, 10);
            height = CanvasGeometry::roundedToMultiple(height, 10);
        }
        // Clamping comes after rounding, so a side that rounding pushes past a limit is still
        // brought back within it.
        step.mutation = CanvasDragEdits::setWindowSize(std::clamp(width, kMinWidth, kMaxWidth),
                                                       std::clamp(height, kMinHeight, kMaxHeight));
        break;
    }
    case CanvasHitTarget::Kind::background:
        if (origin.background.image)
            step.mutation = CanvasDragEdits::setBackgroundOffset(*origin.background.image, delta);
        break;
    // The title bar can be pressed but not dragged, so its step stays empty.
    case CanvasHitTarget::Kind::titleBar:
        break;
    }
    return step;
}

} // namespace vantle
