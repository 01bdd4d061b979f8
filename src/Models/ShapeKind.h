#pragma once

#include "Models/Enumeration.h"

#include <QString>

namespace vantle {

// The kind of a shape layer. A line runs horizontally through the middle of the frame.
enum class ShapeKind { rectangle, ellipse, line };

// The raw values and the titles the pickers show, in declaration order.
EnumTable enumTable(ShapeKind);

} // namespace vantle
