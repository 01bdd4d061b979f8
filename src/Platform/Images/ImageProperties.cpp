#include "Platform/Images/ImageProperties.h"

#include "Platform/Binary/ByteReader.h"
#include "Platform/Images/HEIFImage.h"
#include "Platform/Images/ImageFormat.h"
#include "Platform/Images/JPEGStructure.h"
#include "Platform/Images/PNGStructure.h"
#include "Platform/Images/TIFFStructure.h"

#include <QBuffer>
#include <QImageReader>
#include <cmath>

namespace vantle::platform::images {

namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kMetresPerInch = 0.0254;

struct Resolution {
    std::optional<double> x;
    std::optional<double> y;
};

std::optional<double> plausible(double dpi) {
    if (!std::isfinite(dpi) || dpi <= 0)
        return std::nullopt;
    return dpi;
}

// Whole pixels per metre cannot say 72 or 144 dpi exactly (2835 and 5669 are 72.009 and 143.99);
// a value within that rounding of a whole dpi is taken as the whole dpi it stands for.
std::optional<double> dpiFromPixelsPerMetre(quint32 pixelsPerMetre) {
    const double dpi = pixelsPerMetre * kMetresPerInch;
    const double whole = std::round(dpi);
    return plausible(std::abs(dpi - whole) <= 0.5 * kMetresPerInch ? whole : dpi);
}

// PNG: the pHYs chunk, pixels per metre when its unit is 1 (unit 0 gives an aspect ratio only).
// It must come before the first IDAT, so the walk stops there.
Resolution pngResolution(const QByteArray& bytes) {
    for (const PNGStructure::Chunk& chunk : PNGStructure::parse(bytes).chunks) {
        if (chunk.type == QByteArrayView("IDAT"))
            break;
        if (chunk.type == QByteArrayView("pHYs") && chunk.data.size() == 9) {
            const binary::ByteReader reader(chunk.data);
            if (*reader.u8(8) != 1)
                return {};
            return {dpiFromPixelsPerMetre(*reader.u32(0)), dpiFromPixelsPerMetre(*reader.u32(4))};
        }
    }
    return {};
}

// TIFF structure, shared by TIFF files and Exif blocks: XResolution (282) and YResolution (283)
// as rationals in the first directory, scaled by ResolutionUnit (296: 1 none, 2 inch, 3 cm;
// inch when the tag is missing).
Resolution tiffResolution(QByteArrayView tiff) {
    const std::optional<TIFFStructure> structure = TIFFStructure::parse(tiff);
    const QList<quint32> directories = structure ? structure->directories(1) : QList<quint32>();
    const auto entries = directories.isEmpty() ? std::nullopt : structure->entries(directories.first());
    if (!entries)
        return {};
    std::optional<double> x, y;
    quint32 unit = 2;
    for (const TIFFStructure::Entry& entry : *entries) {
        if (entry.tag != 282 && entry.tag != 283 && entry.tag != 296)
            continue;
        const std::optional<QList<quint32>> values = structure->values(entry);
        if (!values || values->isEmpty())
            continue;
        if (entry.tag == 296)
            unit = values->first();
        else if (entry.type == 5 && values->at(1) != 0)
            (entry.tag == 282 ? x : y) = double(values->at(0)) / double(values->at(1));
    }
    double perInch = 1;
    if (unit == 3)
        perInch = kCentimetresPerInch;
    else if (unit != 2)
        return {};
    return {x ? plausible(*x * perInch) : std::nullopt, y ? plausible(*y * perInch) : std::nullopt};
}

// JPEG: the JFIF density when it has a unit (1 dpi, 2 dots per cm), else the Exif resolution.
Resolution jpegResolution(const QByteArray& bytes) {
    Resolution jfif, exif;
    for (const JPEGStructure::Segment& segment : JPEGStructure::parse(bytes).segments) {
        const QByteArrayView payload = segment.payload;
        if (segment.marker == 0xE0 && payload.size() >= 12 &&
            payload.first(5) == QByteArrayView("JFIF\0", 5)) {
            const binary::ByteReader reader(payload);
            const quint8 unit = *reader.u8(7);
            const double perInch = unit == 1 ? 1 : unit == 2 ? kCentimetresPerInch : 0;
            if (perInch > 0)
                jfif = {plausible(*reader.u16(8) * perInch), plausible(*reader.u16(10) * perInch)};
        } else if (segment.marker == 0xE1 && payload.size() > 6 &&
                   payload.first(6) == QByteArrayView("Exif\0\0", 6)) {
            exif = tiffResolution(payload.sliced(6));
        }
    }
    return jfif.x ? jfif : exif;
}

std::optional<ImageProperties> heicProperties(const QByteArray& bytes) {
    const HEIFImage file(bytes);
    if (!file.isOpen() || file.width() <= 0 || file.height() <= 0)
        return std::nullopt;
    const QByteArray exif = file.exif();
    const Resolution resolution = exif.isEmpty() ? Resolution{} : tiffResolution(exif);
    return ImageProperties{QSize(file.width(), file.height()), resolution.x, resolution.y};
}

} // namespace

std::optional<ImageProperties> ImageProperties::read(const QByteArray& bytes) {
    const ImageFormat format = detectImageFormat(bytes);
    if (format == ImageFormat::Unknown)
        return std::nullopt;
    if (format == ImageFormat::HEIC)
        return heicProperties(bytes);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, qtImageFormatName(format));
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;

    Resolution resolution;
    if (format == ImageFormat::PNG)
        resolution = pngResolution(bytes);
    else if (format == ImageFormat::JPEG)
        resolution = jpegResolution(bytes);
    else if (format == ImageFormat::TIFF)
        resolution = tiffResolution(bytes);
    return ImageProperties{size, resolution.x, resolution.y};
}

QSizeF ImageProperties::pointSize() const {
    const double factor = dpiWidth && *dpiWidth / 72.0 >= 1 ? *dpiWidth / 72.0 : 1.0;
    return {pixelSize.width() / factor, pixelSize.height() / factor};
}

std::optional<QSizeF> pointSize(const QByteArray& bytes) {
    const std::optional<ImageProperties> properties = ImageProperties::read(bytes);
    if (!properties)
        return std::nullopt;
    return properties->pointSize();
}

} // namespace vantle::platform::images
