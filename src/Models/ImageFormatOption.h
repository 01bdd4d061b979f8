#pragma once

#include "Models/Enumeration.h"

#include <QString>
#include <array>

namespace vantle {

// The kind of disk image an export produces.
enum class ImageFormatOption { compressed, readOnly, readWrite };

template <> struct EnumTraits<ImageFormatOption> {
    static constexpr const char* name = "ImageFormatOption";
    static constexpr std::array allCases{ImageFormatOption::compressed, ImageFormatOption::readOnly,
                                         ImageFormatOption::readWrite};
};

QString rawValue(ImageFormatOption value);
// The localized text the pickers show.
QString title(ImageFormatOption value);

} // namespace vantle
