#pragma once

#include "Models/Enumeration.h"

#include <QString>

namespace vantle {

// The design of the system font of a text layer.
enum class FontDesignOption { system, rounded, serif, monospaced };

// The raw values and the titles the pickers show, in declaration order.
EnumTable enumTable(FontDesignOption);

} // namespace vantle
