#pragma once

#include "Features/CreativeAtelier/Canvas/FinderItemKind.h"
#include "Features/Editing/ProjectEditor.h"
#include "Models/BackgroundImage.h"
#include "Models/CanvasRect.h"

#include <QPointF>
#include <QUuid>

// The project mutations a pointer drag passes to ProjectEditor::live at every step.
namespace vantle::CanvasDragEdits {

// Writes `frame` into the first layer with that id; nothing when the layer is gone or the frame
// is not finite (a NaN or infinite frame could never be saved again).
ProjectEditor::Mutation setFrame(const QUuid& id, const CanvasRect& frame);

// Sets both window sides, even when only one changed.
ProjectEditor::Mutation setWindowSize(double width, double height);

// The current background picture's offset becomes the offset of the picture at the drag's start
// plus the delta, unrounded; every other field of the current picture stays. Nothing when the
// project no longer has a picture.
ProjectEditor::Mutation setBackgroundOffset(const BackgroundImage& start, const QPointF& delta);

// Sets the item's centre; its label stays.
ProjectEditor::Mutation setItemCenter(FinderItemKind kind, const QPointF& center);

} // namespace vantle::CanvasDragEdits
