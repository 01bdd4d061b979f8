#include "Models/ImageFormatOption.h"

namespace vantle {

EnumTable enumTable(ImageFormatOption) {
    return {"ImageFormatOption",
            {{"compressed", "Compressed (read-only)"},
             {"readOnly", "Read-only, uncompressed"},
             {"readWrite", "Read/write"}}};
}

} // namespace vantle
