#include "Models/FontWeightOption.h"

namespace vantle {

EnumTable enumTable(FontWeightOption) {
    return {"FontWeightOption",
            {{"light", "Light"},
             {"regular", "Regular"},
             {"medium", "Medium"},
             {"semibold", "Semibold"},
             {"bold", "Bold"}}};
}

} // namespace vantle
