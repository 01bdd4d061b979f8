#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasHitTarget.h"
#include "Features/Editing/CanvasSelection.h"
#include "Features/Editing/CanvasTool.h"
#include "Models/DMGProject.h"

#include <QPointF>
#include <QString>
#include <optional>

// What a press hits, how the selection follows it, and the undo name of a finished drag.
namespace vantle::CanvasHitTest {

// What the canvas needs to know to answer a press.
struct Situation {
    const DMGProject& project;
    std::optional<CanvasSelection> selection;
    CanvasTool tool = CanvasTool::select;
    double scale = 1; // view scale, already floored at 0.1
};

// Reach of the selected window's resize corner and of a layer's handles, in screen points.
inline constexpr double kWindowCornerReach = 14;
inline constexpr double kHandleReach = 7;
// Layers are grown by this many window points for the pointer.
inline constexpr double kLayerOutset = 3;

// What lies under a window point. The first rule that applies decides: the title bar; the
// selected window's corner; any point while a creation tool is active; a handle of the
// selected, visible, unlocked layer (first in handle order); the Applications link, then the
// app; the visible layers from the top down (a locked one answers as the background); else the
// background.
CanvasHitTarget hitTest(const Situation& situation, const QPointF& p);

// The selection after a press that hit `target`; a creation leaves `current` as it is.
std::optional<CanvasSelection> selectionFor(const CanvasHitTarget& target,
                                            const std::optional<CanvasSelection>& current);

// The undo name under which a finished drag of the target is committed, localized.
QString actionName(const CanvasHitTarget& target);

} // namespace vantle::CanvasHitTest
