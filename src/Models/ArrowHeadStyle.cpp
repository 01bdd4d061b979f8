#include "Models/ArrowHeadStyle.h"

namespace vantle {

EnumTable enumTable(ArrowHeadStyle) {
    return {"ArrowHeadStyle", {{"open", "Open"}, {"filled", "Filled"}, {"chevron", "Chevron"}}};
}

} // namespace vantle
