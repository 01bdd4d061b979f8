#pragma once

#include "Features/Shell/CaseTable.h"
#include "Models/Enumeration.h"

#include <QString>

namespace vantle {

// The values of the "appearance" setting. The raw value is the case name.
enum class AppearanceSetting { system, light, dark };

template <> struct EnumTraits<AppearanceSetting> {
    static constexpr const char* name = "AppearanceSetting";
    static constexpr auto allCases = casesThrough<AppearanceSetting, AppearanceSetting::dark>();
};

QString rawValue(AppearanceSetting setting);
// The localized title of the Settings window's picker: "System", "Light", "Dark".
QString title(AppearanceSetting setting);

} // namespace vantle
