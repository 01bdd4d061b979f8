#pragma once

#include "Models/Enumeration.h"

#include <QString>
#include <array>

namespace vantle {

// How an image layer's picture fills its frame: whole inside it, covering it (cut to it), or
// distorted to it. Both fitted modes centre the picture.
enum class ImageContentMode { fit, fill, stretch };

template <> struct EnumTraits<ImageContentMode> {
    static constexpr const char* name = "ImageContentMode";
    static constexpr std::array allCases{ImageContentMode::fit, ImageContentMode::fill,
                                         ImageContentMode::stretch};
};

QString rawValue(ImageContentMode value);
// The localized text the pickers show.
QString title(ImageContentMode value);

} // namespace vantle
