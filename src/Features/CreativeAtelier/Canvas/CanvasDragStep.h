#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasDragState.h"
#include "Features/CreativeAtelier/Canvas/CanvasGuide.h"
#include "Features/CreativeAtelier/Canvas/CanvasSettings.h"
#include "Features/Editing/ProjectEditor.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <Qt>
#include <optional>

namespace vantle {

// What one step of a drag that has moved does, computed from the press snapshot and the total
// travel: the live mutation, the smart guides of a move, the rectangle of a creation.
struct CanvasDragStep {
    std::optional<ProjectEditor::Mutation> mutation;
    QList<CanvasGuide> guides;
    std::optional<QRectF> creationRect;

    // Shift keeps proportions and squares a creation; Command (Qt's Control) turns snapping and
    // grid rounding off for this step. `project` is the current project, which snapping reads.
    static CanvasDragStep apply(const CanvasDragState& state, const QPointF& delta, const QPointF& current,
                                const DMGProject& project, const CanvasSettings& settings, double scale,
                                Qt::KeyboardModifiers modifiers);

    // The window sizes a corner drag can reach.
    static constexpr double kMinWidth = 320, kMaxWidth = 1600, kMinHeight = 200, kMaxHeight = 1000;
};

} // namespace vantle
