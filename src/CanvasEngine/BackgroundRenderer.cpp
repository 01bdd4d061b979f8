#include "CanvasEngine/BackgroundRenderer.h"

#include "CanvasEngine/DeviceFont.h"
#include "CanvasEngine/TextLayerFont.h"
#include "Models/TokenText.h"
#include "Platform/Images/ImageDecoder.h"
#include "Platform/Images/ImageLimits.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/LargeImage.h"
#include "Platform/Images/PNGWriter.h"
#include "Platform/Images/TIFFWriter.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantle::BackgroundRenderer {

namespace {

using platform::images::ImageLimits;

// 72 dpi in the pixels per metre a QImage records: a point of text is then one pixel.
constexpr int kDotsPerMetreAt72DPI = 2835;

// Components are sRGB from 0 to 1; anything else (out of range, not a number) is clamped so Qt
// never receives an invalid colour.
QColor toQColor(const RGBAColor& color) {
    const auto component = [](double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); };
    return QColor::fromRgbF(float(component(color.red)), float(component(color.green)),
                            float(component(color.blue)), float(component(color.alpha)));
}

// The Mac's default, where Qt's is 2.
constexpr double kMiterLimit = 10;

// A rectangle with negative width or height is the same area as its mirror, as on the Mac.
QRectF toQRect(const CanvasRect& rect) {
    return QRectF(rect.x, rect.y, rect.width, rect.height).normalized();
}

// round(points × scale), halves away from zero, at least 1; nothing when the result is not a
// finite number that fits a 64-bit integer.
std::optional<qint64> pixelLength(double points, double scale) {
    const double pixels = std::round(points * scale);
    if (!std::isfinite(pixels) || std::abs(pixels) >= 9.2e18)
        return std::nullopt;
    return std::max<qint64>(1, qint64(pixels));
}

QGradientStops twoColourStops(const RGBAColor& first, const RGBAColor& second) {
    return {{0.0, toQColor(first)}, {1.0, toQColor(second)}};
}

// Anchor factors of the nine alignments: 0 leading/top, 0.5 centre, 1 trailing/bottom.
QPointF anchorFactors(ImageAlignment alignment) {
    const int index = int(alignment);
    return {0.5 * (index % 3), 0.5 * (index / 3)};
}

// The picture of an asset, from the caller's source, else decoded now.
std::optional<DecodedPicture> assetPicture(const DMGProject& project, const QString& assetID,
                                           const PictureSource& pictures) {
    const auto bytes = project.assets.constFind(assetID);
    if (bytes == project.assets.constEnd())
        return std::nullopt;
    return pictures ? pictures(assetID, *bytes) : decodedPicture(*bytes);
}

// Every drawing into a bitmap, the scaling of a kept background picture included, smooths the
// same way, so a kept picture gives the same pixels as one scaled while drawing.
constexpr QPainter::RenderHints kRenderHints =
    QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing;

// Where a picture drawn into `rect` (points) lands in the painter's bitmap, or nothing when it
// is not a plain rectangle there (empty, mirrored, not finite) or lands nowhere. A target too large
// for integer pixels is cut to the bitmap before it is rounded out.
std::optional<PicturePlacement> placement(const QRectF& rect, const QPainter& painter) {
    const QTransform& toPixels = painter.transform();
    if (!(rect.width() > 0) || !(rect.height() > 0) || toPixels.type() > QTransform::TxScale ||
        !(toPixels.m11() > 0) || !(toPixels.m22() > 0))
        return std::nullopt;
    const QRectF target = toPixels.mapRect(rect);
    if (!std::isfinite(target.x()) || !std::isfinite(target.y()) || !std::isfinite(target.width()) ||
        !std::isfinite(target.height()) || !(target.width() > 0) || !(target.height() > 0))
        return std::nullopt;
    const QRect bitmap(0, 0, painter.device()->width(), painter.device()->height());
    const QRect visible = (target & QRectF(bitmap)).toAlignedRect() & bitmap;
    if (visible.isEmpty())
        return std::nullopt;
    return PicturePlacement{target, visible};
}

// Where the background picture goes, in window points.
QRectF pictureRect(const BackgroundImage& picture, const DecodedPicture& decoded,
                   const WindowSettings& window) {
    QSizeF size = decoded.pointSize;
    const double windowWidth = window.width, windowHeight = window.height;
    // Covering the window means its height without the strip added below it.
    if (picture.fillsWindow)
        size *= std::max(windowWidth / size.width(), windowHeight / size.height());
    size *= picture.scale;
    const QPointF anchor = anchorFactors(picture.alignment);
    const QPointF origin(picture.offset.x + (windowWidth - size.width()) * anchor.x(),
                         picture.offset.y + (windowHeight - size.height()) * anchor.y());
    return QRectF(origin, size);
}

// The background picture of the project, decoded, if it has one that decodes.
std::optional<DecodedPicture> backgroundPicture(const DMGProject& project, const PictureSource& pictures) {
    const std::optional<BackgroundImage>& picture = project.background.image;
    return picture ? assetPicture(project, picture->assetID, pictures) : std::nullopt;
}

// Whether the background picture hides the whole bitmap under it: an opaque picture, drawn
// whole, over every pixel. Nothing drawn below it then shows.
bool pictureHidesEveryPixel(const DMGProject& project, const std::optional<DecodedPicture>& decoded,
                            const Options& options, const QSize& bitmap) {
    if (!decoded || decoded->image.hasAlphaChannel() || !(project.background.image->opacity >= 1))
        return false;
    const QRectF rect = pictureRect(*project.background.image, *decoded, project.window);
    const QRectF pixels(rect.x() * options.scale, rect.y() * options.scale, rect.width() * options.scale,
                        rect.height() * options.scale);
    return pixels.contains(QRectF(QPointF(0, 0), QSizeF(bitmap)));
}

void drawBackgroundPicture(const DMGProject& project, const DecodedPicture& decoded, QPainter& painter,
                           const ScaledPictureSource& scaledPictures) {
    const BackgroundImage& picture = *project.background.image;
    const QRectF rect = pictureRect(picture, decoded, project.window);
    painter.save();
    painter.setOpacity(picture.opacity);
    // Scaling the picture is most of a large render's work: a picture the caller keeps already
    // scaled to this placement is copied unscaled onto whole pixels instead.
    const std::optional<PicturePlacement> placed = scaledPictures ? placement(rect, painter) : std::nullopt;
    if (placed) {
        const std::optional<QImage> scaled =
            scaledPictures(picture.assetID, project.assets.value(picture.assetID), *placed);
        if (scaled && scaled->size() == placed->visible.size()) {
            painter.resetTransform();
            painter.drawImage(placed->visible.topLeft(), *scaled);
            painter.restore();
            return;
        }
    }
    painter.drawImage(rect, decoded.image);
    painter.restore();
}

// Lays out the text as it is drawn: lines as tall as the font's ascent, descent and leading,
// stacked from the top; the text is as tall as they are together, rounded up to a whole point.
// Centred in the frame when it fits; otherwise it starts at the top and runs past the bottom,
// unclipped. Returns where the layout is drawn.
QPointF layOutText(QTextLayout& layout, const QRectF& frame) {
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(std::max(0.0, frame.width()));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    const double textHeight = std::ceil(height);
    return {frame.left(), frame.top() + std::max(0.0, (frame.height() - textHeight) * 0.5)};
}

void drawText(const TextStyle& style, const DMGProject& project, const QRectF& frame, QPainter& painter) {
    if (!DeviceFont::isDrawable(style.size))
        return;
    const AttributedText attributed = attributedString(style, project.app);
    // Laid out without the device: glyph positions then do not depend on its resolution.
    QTextLayout layout(attributed.layoutText(), DeviceFont::forLayout(attributed.font));
    layout.setTextOption(attributed.textOption());
    const QPointF origin = layOutText(layout, frame);
    painter.setPen(attributed.color);
    layout.draw(&painter, origin);
}

// Where the text's lines go, widened by its size on every side: glyphs reach past their
// advances (italics, accents, wide fallback glyphs), never by a whole em.
QRectF textBounds(const TextStyle& style, const DMGProject& project, const QRectF& frame) {
    if (!DeviceFont::isDrawable(style.size))
        return {};
    const AttributedText attributed = attributedString(style, project.app);
    QTextLayout layout(attributed.layoutText(), DeviceFont::forLayout(attributed.font));
    layout.setTextOption(attributed.textOption());
    const QPointF origin = layOutText(layout, frame);
    QRectF lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines |= line.rect() | line.naturalTextRect();
    }
    if (lines.isNull())
        return {};
    const double em = style.size;
    return lines.translated(origin).adjusted(-em, -em, em, em);
}

void drawImageLayer(const ImageLayerStyle& style, const DMGProject& project, const QRectF& frame,
                    QPainter& painter, const PictureSource& pictures) {
    const std::optional<DecodedPicture> decoded = assetPicture(project, style.assetID, pictures);
    if (!decoded)
        return;
    const QRectF target = fitted(decoded->pointSize, frame, style.contentMode);
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.drawImage(target, decoded->image);
    painter.restore();
}

// One layer, its pictures taken from `pictures`.
void drawLayer(const DesignLayer& layer, const DMGProject& project, QPainter& painter,
               const PictureSource& pictures);

QPen strokePen(const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(kMiterLimit);
    return pen;
}

// The frame, widened where a stroke is drawn: a round cap reaches half the pen's width past the
// path, a mitred corner at most the miter limit in pen widths.
QRectF shapeBounds(const ShapeStyle& style, const QRectF& frame) {
    const bool strokes = style.strokeWidth > 0 && std::isfinite(style.strokeWidth);
    const double reach = strokes ? kMiterLimit * style.strokeWidth : 0;
    return frame.adjusted(-reach, -reach, reach, reach);
}

// The arrow's ends and its bend's control point (the curve stays within them), the head within
// its length of the tip, widened by the pen's half width for the round caps and joins.
QRectF arrowBounds(const ArrowStyle& style, const QRectF& rect) {
    const double t = style.thickness;
    const QPointF tip(rect.right() - t / 2, rect.center().y());
    const QPointF start(rect.left() + t / 2, rect.center().y());
    const QPointF control(rect.center().x(), rect.center().y() + rect.height() * style.bend * 1.5);
    const double head = std::max(style.headSize, 4.0);
    double left = tip.x() - head, top = tip.y() - head, right = tip.x() + head, bottom = tip.y() + head;
    for (const QPointF& point : {start, control, rect.topLeft(), rect.bottomRight()}) {
        left = std::min(left, point.x());
        top = std::min(top, point.y());
        right = std::max(right, point.x());
        bottom = std::max(bottom, point.y());
    }
    const double reach = std::max(0.0, t) / 2;
    return QRectF(QPointF(left - reach, top - reach), QPointF(right + reach, bottom + reach));
}

// round(points × scale) pixels each way (halves away from zero, at least 1), or nothing when
// that is not finite or beyond the system's picture limits: a size from a damaged or hostile
// file must not become a multi-gigabyte allocation.
std::optional<QSize> bitmapSize(const DMGProject& project, const Options& options) {
    const std::optional<qint64> pixelWidth = pixelLength(project.window.width, options.scale);
    const std::optional<qint64> pixelHeight =
        pixelLength(project.window.height + options.extraBottom, options.scale);
    if (!pixelWidth || !pixelHeight || !ImageLimits::allows(*pixelWidth, *pixelHeight))
        return std::nullopt;
    return QSize(static_cast<int>(*pixelWidth), static_cast<int>(*pixelHeight));
}

// The whole pixels of `bitmap` under `points`, and two more around them for antialiasing. The
// rectangle is cut to near the bitmap before it is rounded, so a huge one fits integers.
QRect pixelArea(const QRectF& points, double scale, const QRect& bitmap) {
    const QRectF scaled(points.x() * scale, points.y() * scale, points.width() * scale,
                        points.height() * scale);
    const QRectF near = scaled & QRectF(bitmap.adjusted(-4, -4, 4, 4));
    if (near.isEmpty())
        return {};
    return near.toAlignedRect().adjusted(-2, -2, 2, 2) & bitmap;
}

// Whether the layer is drawn with these options and can reach the pixels of `area` (of all of
// them without one).
bool drawsIn(const DesignLayer& layer, const DMGProject& project, const Options& options, const QRect& bitmap,
             const std::optional<QRect>& area) {
    if (layer.isHidden || (options.excludingLayer && layer.id == *options.excludingLayer))
        return false;
    if (!area)
        return true;
    const std::optional<QRectF> bounds = drawnBounds(layer, project);
    return !bounds || pixelArea(*bounds, options.scale, bitmap).intersects(*area);
}

// Whether the fill leaves no pixel of the bitmap as it found it: opaque colours over a rectangle
// ending on whole pixels. The bitmap then needs no clearing first, a whole pass over it.
bool fillHidesEveryPixel(const DMGProject& project, const Options& options, const QSize& bitmap) {
    const double width = project.window.width * options.scale;
    const double height = (project.window.height + options.extraBottom) * options.scale;
    if (width != bitmap.width() || height != bitmap.height())
        return false;
    const auto opaque = [](const RGBAColor& colour) { return toQColor(colour).alpha() == 255; };
    const BackgroundFill& fill = project.background.fill;
    if (const BackgroundFill::Solid* solid = fill.asSolid())
        return opaque(solid->color);
    if (const BackgroundFill::Linear* linear = fill.asLinear())
        return std::isfinite(linear->angle) && opaque(linear->first) && opaque(linear->second);
    if (const BackgroundFill::Radial* radial = fill.asRadial())
        return opaque(radial->second); // the first colour is drawn over the second
    return false;
}

// Every layer over the fill (unless the picture hides it) and the background picture; with an
// area, only the layers that can reach its pixels (the painter is clipped to it).
void drawDesign(const DMGProject& project, const Options& options, QPainter& painter,
                const std::optional<DecodedPicture>& picture, bool pictureHidesFill,
                const PictureSource& pictures, const ScaledPictureSource& scaledPictures,
                const std::optional<QRect>& area) {
    painter.setRenderHints(kRenderHints);
    painter.scale(options.scale, options.scale);

    // The strip below the window is filled too.
    if (!pictureHidesFill)
        drawFill(project.background.fill,
                 QRectF(0, 0, project.window.width, project.window.height + options.extraBottom), painter);
    if (picture)
        drawBackgroundPicture(project, *picture, painter, scaledPictures);
    if (!options.includeDecorations)
        return;
    const QRect bitmap(0, 0, painter.device()->width(), painter.device()->height());
    for (const DesignLayer& layer : project.layers) {
        if (drawsIn(layer, project, options, bitmap, area))
            drawLayer(layer, project, painter, pictures);
    }
}

} // namespace

std::optional<QImage> render(const DMGProject& project, const Options& options) {
    QImage image;
    if (!render(project, options, image, {}))
        return std::nullopt;
    return image;
}

bool render(const DMGProject& project, const Options& options, QImage& image, const PictureSource& pictures,
            const ScaledPictureSource& scaledPictures) {
    const std::optional<QSize> size = bitmapSize(project, options);
    if (!size)
        return false;
    if (image.size() != *size || image.format() != QImage::Format_ARGB32_Premultiplied) {
        QImage allocated = platform::images::largeImage(*size, QImage::Format_ARGB32_Premultiplied);
        if (allocated.isNull())
            return false;
        image = std::move(allocated);
    }
    // Each pass over a large bitmap counts: it is cleared only where the fill or the picture
    // would not hide what it held, and the fill is left out where the picture hides it.
    const std::optional<DecodedPicture> picture = backgroundPicture(project, pictures);
    const bool pictureHidesFill = pictureHidesEveryPixel(project, picture, options, image.size());
    if (!pictureHidesFill && !fillHidesEveryPixel(project, options, image.size()))
        image.fill(Qt::transparent);
    image.setDotsPerMeterX(kDotsPerMetreAt72DPI);
    image.setDotsPerMeterY(kDotsPerMetreAt72DPI);

    QPainter painter(&image);
    drawDesign(project, options, painter, picture, pictureHidesFill, pictures, scaledPictures, std::nullopt);
    return true;
}

bool redraw(const DMGProject& project, const Options& options, QImage& image, const QRectF& area,
            const PictureSource& pictures, const ScaledPictureSource& scaledPictures) {
    const std::optional<QSize> size = bitmapSize(project, options);
    if (!size || image.size() != *size || image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    // Whole rows: Qt fills gradients and transformed pictures stepping along a row from where
    // its span starts, so a span cut short at the left could round a pixel otherwise.
    const QRect under = pixelArea(area, options.scale, image.rect());
    if (under.isEmpty())
        return true;
    const QRect pixels(0, under.top(), image.width(), under.height());
    // A turned picture layer clips to its turned frame, and Qt rounds the edge of that clip
    // otherwise where it meets the clip of these rows.
    if (options.includeDecorations) {
        for (const DesignLayer& layer : project.layers) {
            if (layer.rotation != 0 && layer.content.kind() == LayerContent::Kind::image &&
                drawsIn(layer, project, options, image.rect(), pixels))
                return false;
        }
    }

    const std::optional<DecodedPicture> picture = backgroundPicture(project, pictures);
    const bool pictureHidesFill = pictureHidesEveryPixel(project, picture, options, image.size());
    QPainter painter(&image);
    if (!pictureHidesFill && !fillHidesEveryPixel(project, options, image.size())) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(pixels, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // Drawn as the whole picture is, each pixel the same; the clip keeps the rest as it is.
    painter.setClipRect(pixels);
    drawDesign(project, options, painter, picture, pictureHidesFill, pictures, scaledPictures, pixels);
    return true;
}

std::optional<QRectF> drawnBounds(const DesignLayer& layer, const DMGProject& project) {
    const QRectF frame = toQRect(layer.frame);
    QRectF bounds;
    switch (layer.content.kind()) {
    case LayerContent::Kind::text:
        bounds = textBounds(*layer.content.asText(), project, frame);
        break;
    case LayerContent::Kind::shape:
        bounds = shapeBounds(*layer.content.asShape(), frame);
        break;
    case LayerContent::Kind::arrow:
        bounds = arrowBounds(*layer.content.asArrow(), frame);
        break;
    case LayerContent::Kind::image:
        bounds = frame; // clipped to it
        break;
    }
    if (layer.rotation != 0) {
        QTransform turn;
        turn.translate(frame.center().x(), frame.center().y());
        turn.rotate(layer.rotation);
        turn.translate(-frame.center().x(), -frame.center().y());
        bounds = turn.mapRect(bounds);
    }
    if (!std::isfinite(bounds.left()) || !std::isfinite(bounds.top()) || !std::isfinite(bounds.right()) ||
        !std::isfinite(bounds.bottom()))
        return std::nullopt;
    return bounds;
}

void writeFinderBackground(const DMGProject& project, const QString& path) {
    Options options;
    options.extraBottom = 12;
    const std::optional<QImage> standard = render(project, options);
    options.scale = 2;
    const std::optional<QImage> retina = render(project, options);
    if (!standard || !retina)
        throw RenderError(RenderError::Kind::failed);
    if (!platform::images::TIFFWriter::writeFile(path, {{*standard, 72}, {*retina, 144}}).isEmpty())
        throw RenderError(RenderError::Kind::failed);
}

std::optional<QByteArray> pngData(const QImage& image, double dpiScale) {
    platform::images::EncodedData encoded = platform::images::PNGWriter::encode(image, 72 * dpiScale);
    if (!encoded.succeeded())
        return std::nullopt;
    return std::move(encoded.bytes);
}

std::optional<QImage> cgImage(const QByteArray& bytes) {
    platform::images::DecodedImage decoded = platform::images::ImageDecoder::decode(bytes);
    if (!decoded.succeeded() || decoded.image.isNull())
        return std::nullopt;
    return std::move(decoded.image);
}

std::optional<QSizeF> pointSize(const QByteArray& bytes) {
    return platform::images::pointSize(bytes);
}

std::optional<DecodedPicture> decodedPicture(const QByteArray& bytes) {
    std::optional<QImage> image = cgImage(bytes);
    if (!image)
        return std::nullopt;
    // Its recorded resolution, else a point per pixel.
    const QSizeF size = pointSize(bytes).value_or(QSizeF(image->size()));
    return DecodedPicture{std::move(*image), size};
}

QImage scaledPicture(const QImage& picture, const PicturePlacement& placement) {
    QImage scaled =
        platform::images::largeImage(placement.visible.size(), QImage::Format_ARGB32_Premultiplied);
    if (scaled.isNull())
        return {};
    // An opaque picture over every pixel of the copy leaves nothing of it to clear.
    if (picture.hasAlphaChannel() || !placement.target.contains(QRectF(placement.visible)))
        scaled.fill(Qt::transparent);
    // Drawn over transparency and later copied onto the bitmap at the visible corner, the picture
    // is sampled at the same points as when it is drawn into the bitmap itself.
    QPainter painter(&scaled);
    painter.setRenderHints(kRenderHints);
    painter.drawImage(placement.target.translated(-placement.visible.topLeft()), picture);
    painter.end();
    return scaled;
}

void drawFill(const BackgroundFill& fill, const QRectF& rect, QPainter& painter) {
    if (const BackgroundFill::Solid* solid = fill.asSolid()) {
        painter.fillRect(rect, toQColor(solid->color));
        return;
    }
    const double w = rect.width(), h = rect.height();
    const QPointF middle = rect.center();
    if (const BackgroundFill::Linear* linear = fill.asLinear()) {
        // The gradient line runs through the centre at the angle and is just long enough that
        // the perpendiculars through its ends touch the rectangle's far corners.
        const double radians = linear->angle * std::numbers::pi / 180;
        const double s = std::sin(radians), c = std::cos(radians);
        const double half = (h * std::abs(s) + w * std::abs(c)) * 0.5;
        if (!std::isfinite(half))
            return;
        QLinearGradient gradient(middle.x() - c * half, middle.y() - s * half, middle.x() + c * half,
                                 middle.y() + s * half);
        gradient.setStops(twoColourStops(linear->first, linear->second));
        gradient.setSpread(QGradient::PadSpread);
        painter.fillRect(rect, gradient);
        return;
    }
    if (const BackgroundFill::Radial* radial = fill.asRadial()) {
        // Lit from a little above the centre; beyond the radius the second colour continues.
        painter.fillRect(rect, toQColor(radial->second));
        const double radius = std::hypot(w, h) * 0.5;
        if (!(radius > 0) || !std::isfinite(radius))
            return;
        QRadialGradient gradient(QPointF(middle.x(), 0.9 * middle.y()), radius);
        gradient.setStops(twoColourStops(radial->first, radial->second));
        gradient.setSpread(QGradient::PadSpread);
        painter.fillRect(rect, gradient);
    }
}

QFont font(const TextStyle& style) {
    QFont result;
    result.setFamilies({TextLayerFont::family(style.design)});
    result.setStyleHint(TextLayerFont::styleHint(style.design));
    if (style.design == FontDesignOption::monospaced) {
        result.setFixedPitch(true);
        // JetBrains Mono turns "->" and "!=" into arrows and signs by contextual alternates;
        // the Mac's monospaced face draws the characters as typed.
        result.setStyleStrategy(QFont::PreferNoShaping);
    }
    result.setWeight(TextLayerFont::qtWeight(style.weight));
    if (DeviceFont::isDrawable(style.size))
        result.setPointSizeF(style.size);
    // Unhinted outlines measure the same at every scale, so the canvas at 1× and the 2× picture
    // break lines at the same words.
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setKerning(true);
    if (std::isfinite(style.letterSpacing))
        result.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return result;
}

AttributedText attributedString(const TextStyle& style, const std::optional<AppReference>& app) {
    AttributedText result;
    result.text = TokenText::resolve(style.text, app);
    result.font = font(style);
    result.color = toQColor(style.color);
    switch (style.alignment) {
    case HorizontalAlignmentOption::leading:
        result.alignment = Qt::AlignLeft | Qt::AlignAbsolute;
        break;
    case HorizontalAlignmentOption::center:
        result.alignment = Qt::AlignHCenter;
        break;
    case HorizontalAlignmentOption::trailing:
        result.alignment = Qt::AlignRight | Qt::AlignAbsolute;
        break;
    }
    return result;
}

void drawShape(const ShapeStyle& style, const QRectF& rect, QPainter& painter) {
    const bool strokes = style.strokeWidth > 0 && std::isfinite(style.strokeWidth);
    if (style.kind == ShapeKind::line) {
        const std::optional<RGBAColor>& colour = style.stroke ? style.stroke : style.fill;
        if (!colour || !strokes)
            return;
        QPainterPath line(QPointF(rect.left(), rect.center().y()));
        line.lineTo(rect.right(), rect.center().y());
        painter.strokePath(line, strokePen(toQColor(*colour), style.strokeWidth));
        return;
    }

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (style.kind == ShapeKind::rectangle) {
        // A radius beyond half the shorter side would make the corners overlap.
        const double radius =
            std::max(0.0, std::min(std::min(rect.width(), rect.height()) * 0.5, style.cornerRadius));
        if (radius > 0)
            path.addRoundedRect(rect, radius, radius);
        else
            path.addRect(rect);
    } else {
        path.addEllipse(rect);
    }
    if (style.fill)
        painter.fillPath(path, toQColor(*style.fill));
    if (style.stroke && strokes)
        painter.strokePath(path, strokePen(toQColor(*style.stroke), style.strokeWidth));
}

void drawArrow(const ArrowStyle& style, const QRectF& rect, QPainter& painter) {
    const double t = style.thickness;
    if (!std::isfinite(t))
        return;
    // The arrow runs from the left edge to the tip at the right edge; the caps stay inside.
    const QPointF tip(rect.right() - t / 2, rect.center().y());
    const QPointF start(rect.left() + t / 2, rect.center().y());
    const QPointF control(rect.center().x(), rect.center().y() + rect.height() * style.bend * 1.5);
    const double headLength = std::max(style.headSize, 4.0);
    const QPointF toTip = tip - control;
    const QPointF direction = toTip / std::max(std::hypot(toTip.x(), toTip.y()), 0.001);
    // A filled head covers the shaft's end, whose round cap would poke through its point.
    const QPointF shaftEnd = style.head == ArrowHeadStyle::filled ? tip - 0.8 * headLength * direction : tip;

    QPainterPath shaft(start);
    if (style.bend == 0)
        shaft.lineTo(shaftEnd);
    else
        shaft.quadTo(control, shaftEnd);

    const QColor colour = toQColor(style.color);
    QPen pen(colour, std::max(0.0, t), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen shaftPen = pen;
    // Qt counts dash lengths in pen widths: 2.5 widths on, 2.5 off. A zero-width pen has no
    // dashes to count.
    if (style.dashed && t > 0)
        shaftPen.setDashPattern({2.5, 2.5});
    painter.strokePath(shaft, shaftPen);

    const double wing = style.head == ArrowHeadStyle::chevron ? 0.62 : 0.5;
    const double back = std::atan2(direction.y(), direction.x()) + std::numbers::pi;
    const QPointF first = tip + headLength * QPointF(std::cos(back - wing), std::sin(back - wing));
    const QPointF second = tip + headLength * QPointF(std::cos(back + wing), std::sin(back + wing));
    QPainterPath head(first);
    head.lineTo(tip);
    head.lineTo(second);
    if (style.head == ArrowHeadStyle::filled) {
        head.closeSubpath();
        head.setFillRule(Qt::WindingFill);
        painter.fillPath(head, colour);
    } else {
        painter.strokePath(head, pen);
    }
}

QRectF fitted(const QSizeF& size, const QRectF& rect, ImageContentMode mode) {
    if (!(size.width() > 0) || !(size.height() > 0) || mode == ImageContentMode::stretch)
        return rect;
    const double horizontal = rect.width() / size.width(), vertical = rect.height() / size.height();
    const double factor =
        mode == ImageContentMode::fit ? std::min(horizontal, vertical) : std::max(horizontal, vertical);
    QRectF result(QPointF(), size * factor);
    result.moveCenter(rect.center());
    return result;
}

void draw(const DesignLayer& layer, const DMGProject& project, QPainter& painter) {
    drawLayer(layer, project, painter, {});
}

namespace {

void drawLayer(const DesignLayer& layer, const DMGProject& project, QPainter& painter,
               const PictureSource& pictures) {
    const QRectF frame = toQRect(layer.frame);
    painter.save();
    painter.setOpacity(layer.opacity);
    // Positive degrees turn clockwise on screen, as Qt's rotation does with y growing downward.
    if (layer.rotation != 0) {
        painter.translate(frame.center());
        painter.rotate(layer.rotation);
        painter.translate(-frame.center());
    }
    switch (layer.content.kind()) {
    case LayerContent::Kind::text:
        drawText(*layer.content.asText(), project, frame, painter);
        break;
    case LayerContent::Kind::shape:
        drawShape(*layer.content.asShape(), frame, painter);
        break;
    case LayerContent::Kind::arrow:
        drawArrow(*layer.content.asArrow(), frame, painter);
        break;
    case LayerContent::Kind::image:
        drawImageLayer(*layer.content.asImage(), project, frame, painter, pictures);
        break;
    }
    painter.restore();
}

} // namespace

} // namespace vantle::BackgroundRenderer
