#pragma once

#include "Models/CanvasRect.h"

#include <QPointF>
#include <array>

namespace vantle {

// The eight resize handles of a layer. Their order is the order in which they are hit-tested
// and drawn: where two handles of a small layer are both in reach, the earlier one wins.
enum class CanvasHandle { topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left };

inline constexpr std::array kCanvasHandles{
    CanvasHandle::topLeft,     CanvasHandle::top,    CanvasHandle::topRight,   CanvasHandle::right,
    CanvasHandle::bottomRight, CanvasHandle::bottom, CanvasHandle::bottomLeft, CanvasHandle::left};

// The handle's point on the frame before the layer's rotation.
QPointF handlePoint(CanvasHandle handle, const CanvasRect& frame);

} // namespace vantle
