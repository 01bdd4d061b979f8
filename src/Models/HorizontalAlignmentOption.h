#pragma once

#include "Models/Enumeration.h"

#include <QString>

namespace vantle {

// The alignment of the lines of a text layer within its frame.
enum class HorizontalAlignmentOption { leading, center, trailing };

// The raw values and the titles the pickers show, in declaration order.
EnumTable enumTable(HorizontalAlignmentOption);

} // namespace vantle
