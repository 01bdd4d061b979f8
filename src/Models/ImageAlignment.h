#pragma once

#include "Models/Enumeration.h"

#include <QString>

namespace vantle {

// One of the nine anchor positions of a picture in the window, in the reading order of
// the 3 × 3 alignment picker.
enum class ImageAlignment {
    topLeading,
    top,
    topTrailing,
    leading,
    center,
    trailing,
    bottomLeading,
    bottom,
    bottomTrailing
};

// The raw values, in declaration order.
UntitledEnumTable enumTable(ImageAlignment);

} // namespace vantle
