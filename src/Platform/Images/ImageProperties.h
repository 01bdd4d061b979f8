#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <optional>

namespace vantle::platform::images {

// What a picture file says about its first image without decoding it: the pixel size and the
// resolution it was saved with. Resolutions come from the file itself (PNG pHYs, JPEG JFIF or
// Exif, TIFF tags, HEIC Exif): Qt would report 96 dpi for a PNG that records none.
struct ImageProperties {
    QSize pixelSize;
    std::optional<double> dpiWidth; // absent when the file records no physical resolution
    std::optional<double> dpiHeight;

    // Nothing when the bytes are not a supported picture or its size cannot be read.
    static std::optional<ImageProperties> read(const QByteArray& bytes);

    // The size in window points: pixels shrink by dpiWidth / 72 when the picture records more
    // than 72 dpi; pictures of 72 dpi or less, or of unknown resolution, keep a point per pixel.
    QSizeF pointSize() const;

    bool operator==(const ImageProperties&) const = default;
};

// ImageProperties::read(bytes)->pointSize(), or nothing.
std::optional<QSizeF> pointSize(const QByteArray& bytes);

} // namespace vantle::platform::images
