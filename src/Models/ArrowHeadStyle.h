#pragma once

#include "Models/Enumeration.h"

#include <QString>
#include <array>

namespace vantle {

// The head of an arrow layer: two strokes, a filled triangle, or two wider-spread strokes.
enum class ArrowHeadStyle { open, filled, chevron };

template <> struct EnumTraits<ArrowHeadStyle> {
    static constexpr const char* name = "ArrowHeadStyle";
    static constexpr std::array allCases{ArrowHeadStyle::open, ArrowHeadStyle::filled,
                                         ArrowHeadStyle::chevron};
};

QString rawValue(ArrowHeadStyle value);
// The localized text the pickers show.
QString title(ArrowHeadStyle value);

} // namespace vantle
