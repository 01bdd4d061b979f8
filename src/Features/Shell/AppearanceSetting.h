#pragma once

#include "Models/Enumeration.h"

#include <QString>
#include <array>

namespace vantle {

// The values of the "appearance" setting. The raw value is the case name.
enum class AppearanceSetting { system, light, dark };

template <> struct EnumTraits<AppearanceSetting> {
    static constexpr const char* name = "AppearanceSetting";
    static constexpr std::array allCases{AppearanceSetting::system, AppearanceSetting::light,
                                         AppearanceSetting::dark};
};

QString rawValue(AppearanceSetting setting);
// The localized title of the Settings window's picker: "System", "Light", "Dark".
QString title(AppearanceSetting setting);

} // namespace vantle
