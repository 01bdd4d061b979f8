#include "Models/HorizontalAlignmentOption.h"

namespace vantle {

EnumTable enumTable(HorizontalAlignmentOption) {
    return {"HorizontalAlignmentOption", {{"leading", "Left"}, {"center", "Center"}, {"trailing", "Right"}}};
}

} // namespace vantle
