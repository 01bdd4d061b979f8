#pragma once

#include "Models/DMGProject.h"

#include <QImage>
#include <QString>
#include <optional>

class QPainter;
class QPaintDevice;

namespace vantle {

// Draws the installer window as Finder will show it, in the drawn window's screen points (origin
// at the title bar's top left): the title bar, the cached background bitmap (or the grey
// placeholder) and the two Finder items with their labels. Editing marks are CanvasOverlayPainter's.
namespace FinderWindowPainter {

struct Scene {
    const DMGProject* project = nullptr;
    double scale = 1;                   // screen points per window point
    bool previewDark = false;           // Finder's appearance the labels and title bar follow
    const QImage* background = nullptr; // none: the placeholder
    std::optional<QImage> appIcon;
    const QPaintDevice* device = nullptr; // for fonts: a point size is not a pixel size on screen
};

// The title shown: the volume name without surrounding blanks, else the app's name, else "App".
QString title(const DMGProject& project);

// A window length usable for layout: NaN, infinite, negative or huge sizes from a hand-edited
// project become 1 … 16384 points.
double usableLength(double points);

void paintTitleBar(QPainter& painter, const Scene& scene);
// The content in two parts, so the grid can lie between them; the painter is at the content's
// top left. The background is the bitmap or the placeholder.
void paintBackground(QPainter& painter, const Scene& scene);
void paintFinderItems(QPainter& painter, const Scene& scene);

} // namespace FinderWindowPainter
} // namespace vantle
