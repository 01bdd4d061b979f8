#pragma once

#include "Platform/Images/EncodedData.h"

#include <QByteArray>
#include <QImage>
#include <QList>

namespace vantle::platform::images {

// Apple icon files (.icns): "icns", the big-endian length of the whole file, then one entry per
// picture, each a four-letter type, its big-endian length (header included) and a PNG. The type
// names the pixel size and whether the picture is a 2× (144 dpi) rendition.
namespace ICNSWriter {

struct Image {
    QImage image; // square
    int dpi = 72; // 72 for 1× entries, 144 for 2× entries
};

// The entry type for a square PNG of `pixels` at `dpi`, or empty when icon files have none.
QByteArray entryType(int pixels, int dpi);

// Fails when an image is not square, has no entry type, or two images share one.
EncodedData encode(const QList<Image>& images);

// encode() written atomically to `path`; returns the error, empty on success.
QString writeFile(const QString& path, const QList<Image>& images);

} // namespace ICNSWriter

} // namespace vantle::platform::images
