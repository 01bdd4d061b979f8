#pragma once

#include "Models/ValueHasher.h"

namespace vantle {

class JSONReader;
class JSONWriter;

// A point in window points: origin at the top left of the window's content, y grows downward.
struct CanvasPoint {
    double x = 0;
    double y = 0;

    static CanvasPoint fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

size_t qHash(const CanvasPoint& point, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::CanvasPoint)
