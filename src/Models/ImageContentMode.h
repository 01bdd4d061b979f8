#pragma once

#include "Models/Enumeration.h"

#include <QString>

namespace vantle {

// How an image layer's picture fills its frame: whole inside it, covering it (cut to it), or
// distorted to it. Both fitted modes centre the picture.
enum class ImageContentMode { fit, fill, stretch };

// The raw values and the titles the pickers show, in declaration order.
EnumTable enumTable(ImageContentMode);

} // namespace vantle
