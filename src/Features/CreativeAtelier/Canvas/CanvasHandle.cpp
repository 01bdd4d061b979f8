/*
 * Maps each resize handle to a corner or edge midpoint of a layer's frame;
 * CanvasGeometry::handlePosition() adds the rotation.
 */
#include "Features/CreativeAtelier/Canvas/CanvasHandle.h"

namespace vantle {

QPointF handlePoint(CanvasHandle handle, const CanvasRect& frame) {
    // A frame at x 10 with width 100 gives 10, 60 and 110.
    const double minX = frame.x, midX = frame.x + frame.width / 2, maxX = frame.x + frame.width;
    const double minY = frame.y, midY = frame.y + frame.height / 2, maxY = frame.y + frame.height;
    switch (handle) {
    case CanvasHandle::topLeft:
        return {minX, minY};
    case CanvasHandle::top:
        return {midX, minY};
    case CanvasHandle::topRight:
        return {maxX, minY};
    case CanvasHandle::right:
        return {maxX, midY};
    case CanvasHandle::bottomRight:
        return {maxX, maxY};
    case CanvasHandle::bottom:
        return {midX, maxY};
    case CanvasHandle::bottomLeft:
        return {minX, maxY};
    case CanvasHandle::left:
        return {minX, midY};
    }
    // Reached only by a value outside the enumeration, as each handle returns above.
    return {minX, minY};
}

} // namespace vantle
