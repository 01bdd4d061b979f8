#include "Features/Shell/AppearanceSetting.h"

#include "Platform/Localization.h"

namespace vantle {

namespace {

struct SettingFacts {
    const char* rawValue;
    const char* title;
};

// In case order.
constexpr std::array<SettingFacts, 3> kSettings{{
    {"system", "System"},
    {"light", "Light"},
    {"dark", "Dark"},
}};

} // namespace

QString rawValue(AppearanceSetting setting) {
    return QString::fromLatin1(kSettings[static_cast<size_t>(setting)].rawValue);
}

QString title(AppearanceSetting setting) {
    return localized(kSettings[static_cast<size_t>(setting)].title);
}

} // namespace vantle
