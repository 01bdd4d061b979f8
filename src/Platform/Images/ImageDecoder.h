#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vantle::platform::images {

struct DecodedImage {
    QImage image;  // null on failure
    QString error; // a sentence for the user; empty on success
    bool succeeded() const { return error.isEmpty(); }
};

// Decodes PNG, JPEG, TIFF, GIF and HEIC pictures from their bytes. The format comes from the
// first bytes; other formats are refused even when Qt has a plugin for them. Pictures beyond
// ImageLimits, truncated or damaged pictures are refused with a message, never decoded in part.
// Thread-safe: no state is shared between calls.
namespace ImageDecoder {

// The picture of the file: of several images (a multi-page TIFF, a HEIF collection) the widest,
// the first of equal widths.
DecodedImage decode(const QByteArray& bytes);

} // namespace ImageDecoder

} // namespace vantle::platform::images
