#pragma once

#include <QList>
#include <QString>

namespace vantle {

struct DMGProject;

// One of the six window sizes the window inspector offers. Choosing one resizes the window and
// moves both Finder items in proportion, so a design keeps its arrangement.
struct WindowSizePreset {
    int width = 0;
    int height = 0;

    // 540 × 340, 600 × 380, 640 × 400, 660 × 420, 720 × 450, 800 × 500, in this order.
    static const QList<WindowSizePreset>& all();

    // The menu item's text, "640 × 400".
    QString title() const;

    // Sets the size and scales each item's centre by the ratio of the new size to the old, rounded
    // half away from zero. A coordinate whose scaled value is not a finite number (a window of
    // zero or non-finite size read from a file) keeps its value: the project could not be saved
    // with it.
    void apply(DMGProject& project) const;

    friend bool operator==(const WindowSizePreset&, const WindowSizePreset&) = default;
};

} // namespace vantle
