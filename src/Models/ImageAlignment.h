#pragma once

#include "Models/Enumeration.h"

#include <QString>
#include <array>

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

template <> struct EnumTraits<ImageAlignment> {
    static constexpr const char* name = "ImageAlignment";
    static constexpr std::array allCases{
        ImageAlignment::topLeading,    ImageAlignment::top,    ImageAlignment::topTrailing,
        ImageAlignment::leading,       ImageAlignment::center, ImageAlignment::trailing,
        ImageAlignment::bottomLeading, ImageAlignment::bottom, ImageAlignment::bottomTrailing};
};

QString rawValue(ImageAlignment value);

} // namespace vantle
