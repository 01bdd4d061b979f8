#pragma once

#include "Models/Enumeration.h"

#include <QString>

namespace vantle {

// The kind of disk image an export produces.
enum class ImageFormatOption { compressed, readOnly, readWrite };

// The raw values and the titles the pickers show, in declaration order.
EnumTable enumTable(ImageFormatOption);

} // namespace vantle
