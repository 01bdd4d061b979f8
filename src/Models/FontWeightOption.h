#pragma once

#include "Models/Enumeration.h"

#include <QString>

namespace vantle {

// The weight of a text layer's font.
enum class FontWeightOption { light, regular, medium, semibold, bold };

// The raw values and the titles the pickers show, in declaration order.
EnumTable enumTable(FontWeightOption);

} // namespace vantle
