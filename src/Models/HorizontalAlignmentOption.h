#pragma once

#include "Models/Enumeration.h"

#include <QString>
#include <array>

namespace vantle {

// The alignment of the lines of a text layer within its frame.
enum class HorizontalAlignmentOption { leading, center, trailing };

template <> struct EnumTraits<HorizontalAlignmentOption> {
    static constexpr const char* name = "HorizontalAlignmentOption";
    static constexpr std::array allCases{HorizontalAlignmentOption::leading,
                                         HorizontalAlignmentOption::center,
                                         HorizontalAlignmentOption::trailing};
};

QString rawValue(HorizontalAlignmentOption value);
// The localized text the pickers show.
QString title(HorizontalAlignmentOption value);

} // namespace vantle
