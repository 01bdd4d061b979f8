#pragma once

#include "Models/Enumeration.h"

#include <QString>
#include <array>

namespace vantle {

// The kind of a shape layer. A line runs horizontally through the middle of the frame.
enum class ShapeKind { rectangle, ellipse, line };

template <> struct EnumTraits<ShapeKind> {
    static constexpr const char* name = "ShapeKind";
    static constexpr std::array allCases{ShapeKind::rectangle, ShapeKind::ellipse, ShapeKind::line};
};

QString rawValue(ShapeKind value);
// The localized text the pickers show.
QString title(ShapeKind value);

} // namespace vantle
