#include "DesignSystem/AppearanceSetting.h"

namespace vantle {

EnumTable enumTable(AppearanceSetting) {
    return {"AppearanceSetting", {{"system", "System"}, {"light", "Light"}, {"dark", "Dark"}}};
}

} // namespace vantle
