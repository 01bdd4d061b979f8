#pragma once

#include "Models/Enumeration.h"

#include <QString>

namespace vantle {

// The head of an arrow layer: two strokes, a filled triangle, or two wider-spread strokes.
enum class ArrowHeadStyle { open, filled, chevron };

// The raw values and the titles the pickers show, in declaration order.
EnumTable enumTable(ArrowHeadStyle);

} // namespace vantle
