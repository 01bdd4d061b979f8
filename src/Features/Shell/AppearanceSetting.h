#pragma once

#include "Models/Enumeration.h"

namespace vantle {

// The values of the "appearance" setting. The raw value is the case name; the titles are the
// Settings window picker's "System", "Light", "Dark".
enum class AppearanceSetting { system, light, dark };

EnumTable enumTable(AppearanceSetting);

} // namespace vantle
