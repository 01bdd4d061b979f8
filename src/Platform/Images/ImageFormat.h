#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace vantle::platform::images {

// The picture formats the system decodes. A picture's format is decided by its first bytes,
// never by its file name: assets are stored as bytes and a misnamed file must still open.
enum class ImageFormat { Unknown, PNG, JPEG, TIFF, GIF, HEIC };

ImageFormat detectImageFormat(QByteArrayView bytes);

// How many of a picture's first bytes detectImageFormat() looks at: reading this many is
// enough to tell a picture without reading the whole file.
inline constexpr qsizetype kImageFormatSignatureBytes = 12;

// The name of Qt's image plugin for a format it decodes; empty for HEIC and Unknown.
QByteArray qtImageFormatName(ImageFormat format);

} // namespace vantle::platform::images
