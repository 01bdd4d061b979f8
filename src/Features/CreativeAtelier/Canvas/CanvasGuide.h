#pragma once

#include <cstddef>

namespace vantle {

// One smart-guide line found by snapping, in window points: a vertical guide is the line
// x = position from y = from to y = to, a horizontal one the line y = position from x = from to
// x = to.
struct CanvasGuide {
    enum class Axis { vertical, horizontal };

    Axis axis = Axis::vertical;
    double position = 0;
    double from = 0;
    double to = 0;

    friend bool operator==(const CanvasGuide&, const CanvasGuide&) = default;
};

size_t qHash(const CanvasGuide& guide, size_t seed = 0);

} // namespace vantle
