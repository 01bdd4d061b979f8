#include "Models/ImageContentMode.h"

namespace vantle {

EnumTable enumTable(ImageContentMode) {
    return {"ImageContentMode", {{"fit", "Fit"}, {"fill", "Fill"}, {"stretch", "Stretch"}}};
}

} // namespace vantle
