#pragma once

#include "CanvasEngine/AttributedText.h"
#include "Models/AppReference.h"
#include "Models/ArrowStyle.h"
#include "Models/BackgroundFill.h"
#include "Models/DMGProject.h"
#include "Models/DesignLayer.h"
#include "Models/ImageContentMode.h"
#include "Models/RenderError.h"
#include "Models/ShapeStyle.h"
#include "Models/TextStyle.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace vantle {

// The picture Finder shows behind the icons of the installer window: the fill, the background
// picture and the decoration layers. The canvas, the thumbnails, the preview and the built disk
// image all draw it from here, so they show the same picture.
//
// Geometry: window points, origin at the top left, y growing downward. The drawing functions take
// a painter whose transformation is that point space.
//
// Every function is pure: no caches, no shared state, safe to call on several threads at once
// (a QGuiApplication must exist for the fonts).
namespace BackgroundRenderer {

// The one failure of the renderer, shared with the volume-icon writer, which reports the same way.
using RenderError = vantle::RenderError;

struct Options {
    double scale = 1; // bitmap pixels per window point
    std::optional<QUuid> excludingLayer;
    bool includeDecorations = true;
    double extraBottom = 0; // points added below the window

    friend bool operator==(const Options&, const Options&) = default;
};

// The design as a bitmap of round(width × scale) by round((height + extraBottom) × scale) pixels
// (halves away from zero, at least 1 each), premultiplied ARGB at 72 dpi. Nothing when that size
// is not finite, is larger than the system's picture limits, or the bitmap cannot be allocated.
std::optional<QImage> render(const DMGProject& project, const Options& options);

// A picture of the project's assets, decoded, with its size in points.
struct DecodedPicture {
    QImage image;
    QSizeF pointSize;
};

// The decoded picture of an asset's bytes, or nothing when they do not decode. Lets a caller that
// draws the same design again and again (the canvas during a drag) decode each picture once.
using PictureSource =
    std::function<std::optional<DecodedPicture>(const QString& assetID, const QByteArray& bytes)>;

// The picture of image file bytes with its size in points (its recorded resolution, else a point
// per pixel), or nothing.
std::optional<DecodedPicture> decodedPicture(const QByteArray& bytes);

// Where the background picture lands in the bitmap, in its pixels: `target` is the rectangle the
// whole picture is scaled into (it may reach past the bitmap and need not fall on whole pixels),
// `visible` the whole pixels of the bitmap it covers.
struct PicturePlacement {
    QRectF target;
    QRect visible;

    friend bool operator==(const PicturePlacement&, const PicturePlacement&) = default;
};

// The pixels `picture` gives the bitmap over `placement.visible` when scaled into
// `placement.target`: premultiplied ARGB of the visible size, transparent where the picture does
// not reach. Drawn unscaled at the visible rectangle's corner, with any opacity, it gives what
// drawing the picture scaled there gives: the same pixels where the target's edges fall on whole
// pixels (or outside the bitmap), within 2 per channel at an edge that cuts a pixel. Null when
// the bitmap cannot be allocated.
QImage scaledPicture(const QImage& picture, const PicturePlacement& placement);

// The background picture of an asset already scaled for a placement, as scaledPicture() makes it,
// or nothing to have the renderer scale it while drawing. Lets a caller that draws the same
// design at the same size again and again keep the scaled picture, the costliest part of a large
// render.
using ScaledPictureSource = std::function<std::optional<QImage>(
    const QString& assetID, const QByteArray& bytes, const PicturePlacement& placement)>;

// The same picture as render(), drawn into `image`, whose pixel buffer is reused when it already
// has the size and format; pictures come from `pictures` (decoded afresh when empty), the
// background picture scaled from `scaledPictures` where it has it. False, with `image` left as it
// was, where render() would give nothing.
bool render(const DMGProject& project, const Options& options, QImage& image, const PictureSource& pictures,
            const ScaledPictureSource& scaledPictures = {});

// The rectangle in window points outside which drawing `layer` (with its opacity and rotation,
// whatever its hidden flag says) changes no pixel at any scale, a pixel's antialiasing aside;
// nothing when its size is not finite. Tells a caller drawing a design again after a layer
// changed which pixels it must draw.
std::optional<QRectF> drawnBounds(const DesignLayer& layer, const DMGProject& project);

// Draws again only the rows of pixels under `area` (window points) of `image`, which holds
// render()'s picture of the project at these options everywhere outside `area`: the image then
// holds the picture render() gives. Pictures come from the sources as for render(). False, with
// `image` left as it was, when it has not the size and format render() gives, or a turned
// picture layer crosses those rows (only a whole render draws it the same).
bool redraw(const DMGProject& project, const Options& options, QImage& image, const QRectF& area,
            const PictureSource& pictures, const ScaledPictureSource& scaledPictures = {});

// The window background file: one TIFF holding the design at 1 pixel per point (72 dpi) and at 2
// (144 dpi), each 12 points taller than the window, LZW-compressed, replacing `path` in one step.
// Throws RenderError (Kind::failed); a failure leaves any earlier file at `path` as it was.
void writeFinderBackground(const DMGProject& project, const QString& path);

// PNG bytes of `image` recording 72 × `dpiScale` dpi, or nothing.
std::optional<QByteArray> pngData(const QImage& image, double dpiScale);

// The picture of image file bytes (of several images the widest), or nothing.
std::optional<QImage> cgImage(const QByteArray& bytes);

// The size of a picture in points, from its pixel size and recorded resolution, or nothing.
std::optional<QSizeF> pointSize(const QByteArray& bytes);

void drawFill(const BackgroundFill& fill, const QRectF& rect, QPainter& painter);

QFont font(const TextStyle& style);

AttributedText attributedString(const TextStyle& style, const std::optional<AppReference>& app);

void drawShape(const ShapeStyle& style, const QRectF& rect, QPainter& painter);

void drawArrow(const ArrowStyle& style, const QRectF& rect, QPainter& painter);

// Where content of `size` goes in `rect`: the rectangle itself for stretch or an empty size,
// otherwise the content scaled to fit inside (fit) or to cover (fill), centred.
QRectF fitted(const QSizeF& size, const QRectF& rect, ImageContentMode mode);

// One layer, with its opacity and rotation, whatever its hidden flag says.
void draw(const DesignLayer& layer, const DMGProject& project, QPainter& painter);

} // namespace BackgroundRenderer
} // namespace vantle
