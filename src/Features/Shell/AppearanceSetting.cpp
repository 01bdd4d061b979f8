#include "Features/Shell/AppearanceSetting.h"

namespace vantle {

namespace {

constexpr CaseTable<CaseText, 3> kSettings{{{{"system", "System"}, {"light", "Light"}, {"dark", "Dark"}}}};

} // namespace

QString rawValue(AppearanceSetting setting) {
    return kSettings.rawValue(setting);
}
QString title(AppearanceSetting setting) {
    return kSettings.title(setting);
}

} // namespace vantle
