#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasGuide.h"
#include "Features/Editing/CanvasSelection.h"
#include "Models/DMGProject.h"

#include <QList>
#include <QRectF>
#include <optional>

class QPainter;

namespace vantle {

// The editing marks over the drawn window, in the content's screen points. Line widths, dashes,
// handle sizes and the resize handle are screen points at every zoom: only positions scale.
namespace CanvasOverlayPainter {

struct Marks {
    const DMGProject* project = nullptr;
    std::optional<CanvasSelection> selection;
    double scale = 1;
    bool showGuides = false;
    QList<CanvasGuide> guides;
    std::optional<QRectF> creationRect; // window points
};

static constexpr double kHandleSize = 8;
static constexpr double kResizeHandleSize = 18;

// The creation preview, the selection outline and handles (or the dashed background marker) and
// the guides, in that order.
void paintContentMarks(QPainter& painter, const Marks& marks);

// The grid (GridOverlay) over content of that size, in the accent colour, faint enough to leave
// the design readable. It lies on the background: the Finder items and the marks go over it.
void paintGrid(QPainter& painter, const QSizeF& content, double spacing);

// The accent circle whose centre sits on the window's bottom-right corner.
void paintResizeHandle(QPainter& painter, const QPointF& corner);

} // namespace CanvasOverlayPainter
} // namespace vantle
