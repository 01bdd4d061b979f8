#pragma once

namespace vantle {

namespace platform {
class UserDefaults;
}

// The canvas's three persisted settings ("canvasShowGrid", "canvasSnapping", "canvasGridSize"),
// shared with the editor toolbar, the canvas menu and the Settings window.
struct CanvasSettings {
    bool showGrid = false;
    bool snapping = true;
    double gridSize = 10; // window points, always finite and positive

    static constexpr double kDefaultGridSize = 10;

    // A stored grid size that is not finite or not above zero counts as the default: rounding to
    // a grid of 0 gives NaN, and a NaN frame can no longer be saved.
    static double usableGridSize(double stored);

    static CanvasSettings read(const platform::UserDefaults& defaults);

    friend bool operator==(const CanvasSettings&, const CanvasSettings&) = default;
};

} // namespace vantle
