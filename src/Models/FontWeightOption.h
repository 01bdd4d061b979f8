#pragma once

#include "Models/Enumeration.h"

#include <QString>
#include <array>

namespace vantle {

// The weight of a text layer's font.
enum class FontWeightOption { light, regular, medium, semibold, bold };

template <> struct EnumTraits<FontWeightOption> {
    static constexpr const char* name = "FontWeightOption";
    static constexpr std::array allCases{FontWeightOption::light, FontWeightOption::regular,
                                         FontWeightOption::medium, FontWeightOption::semibold,
                                         FontWeightOption::bold};
};

QString rawValue(FontWeightOption value);
// The localized text the pickers show.
QString title(FontWeightOption value);

} // namespace vantle
