#pragma once

#include "Models/Enumeration.h"

namespace vantle {

// The values of the "appearance" setting. The raw value is the case name; the titles are the
// Settings window's and the setup assistant's picker: "System", "Light", "Dark". Kept beside the
// appearance itself, below the rooms that offer it.
enum class AppearanceSetting { system, light, dark };

EnumTable enumTable(AppearanceSetting);

} // namespace vantle
