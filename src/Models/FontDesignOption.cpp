#include "Models/FontDesignOption.h"

namespace vantle {

EnumTable enumTable(FontDesignOption) {
    return {"FontDesignOption",
            {{"system", "SF Pro"},
             {"rounded", "SF Pro Rounded"},
             {"serif", "New York"},
             {"monospaced", "SF Mono"}}};
}

} // namespace vantle
