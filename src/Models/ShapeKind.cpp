#include "Models/ShapeKind.h"

namespace vantle {

EnumTable enumTable(ShapeKind) {
    return {"ShapeKind", {{"rectangle", "Rectangle"}, {"ellipse", "Ellipse"}, {"line", "Line"}}};
}

} // namespace vantle
