#pragma once

#include "Models/ValueHasher.h"

namespace vantle {

class JSONReader;
class JSONWriter;

// A rectangle in window points; (x, y) is its top left corner.
struct CanvasRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static CanvasRect fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

size_t qHash(const CanvasRect& rect, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::CanvasRect)
