#pragma once

#include "Models/DMGProject.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <optional>

// Small readers of rendered pixels and builders of projects for the renderer tests.
namespace vantle::pixeltest {

// The smallest rectangle holding every pixel of `region` (the whole image when empty) whose
// colour differs from `ground` by more than `tolerance` in a channel; empty when none does.
QRect inkBounds(const QImage& image, const QColor& ground, int tolerance = 64, QRect region = {});

// The colour of a pixel, un-premultiplied.
QColor colourAt(const QImage& image, int x, int y);

// Whether every channel of the two colours (alpha included) differs by at most `tolerance`.
bool isNear(const QColor& a, const QColor& b, int tolerance);

// The largest difference of a channel (alpha included) between pixels at the same place, as
// stored (premultiplied where the format is); -1 when the sizes or formats differ.
int largestDifference(const QImage& a, const QImage& b);

// A project of the given window size with a solid fill, no layers and no picture.
DMGProject plainProject(double width, double height, const RGBAColor& fill = RGBAColor::white);

// A layer of `content` in `frame`.
DesignLayer layer(const LayerContent& content, const CanvasRect& frame);

// PNG bytes of a picture of one colour, or of a red left half and a blue right half.
QByteArray solidPNG(int width, int height, const QColor& colour, std::optional<double> dpi = 72);
QByteArray twoColourPNG(int width, int height, double dpi = 72);

// The render of `project` at `scale`, failing the test when it is absent.
QImage rendered(const DMGProject& project, double scale = 1, double extraBottom = 0);

} // namespace vantle::pixeltest
