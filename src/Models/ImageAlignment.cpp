#include "Models/ImageAlignment.h"

namespace vantle {

UntitledEnumTable enumTable(ImageAlignment) {
    return {"ImageAlignment",
            {"topLeading", "top", "topTrailing", "leading", "center", "trailing", "bottomLeading", "bottom",
             "bottomTrailing"}};
}

} // namespace vantle
