#pragma once

#include "Models/RGBAColor.h"
#include "Models/ShapeKind.h"
#include "Models/ValueHasher.h"

#include <optional>

namespace vantle {

class JSONReader;
class JSONWriter;

// The style of a rectangle, ellipse or line layer.
struct ShapeStyle {
    ShapeKind kind = ShapeKind::rectangle;
    std::optional<RGBAColor> fill;   // none: not filled
    std::optional<RGBAColor> stroke; // none: no outline
    double strokeWidth = 1;
    double cornerRadius = 0; // rectangles only; the renderer limits it to half the shorter side

    static ShapeStyle fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const ShapeStyle&, const ShapeStyle&) = default;
};

size_t qHash(const ShapeStyle& style, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::ShapeStyle)
