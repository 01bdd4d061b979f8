#pragma once

#include <functional>

namespace vantle {

// What the design page offers the menus while it is shown: whether a decoration layer is
// selected, and the layer, Quick Look and template actions. Each action makes its own undo step
// through the editor; the menus only call them.
struct CanvasActions {
    bool hasLayerSelection = false;
    std::function<void()> duplicate{};
    std::function<void()> delete_{};
    // +1 one place forward, -1 one place backward.
    std::function<void(int)> move{};
    std::function<void()> quickLook{};
    std::function<void()> saveAsTemplate{};
};

} // namespace vantle
