#pragma once

#include "Platform/Images/EncodedData.h"

#include <QImage>
#include <QList>

namespace vantle::platform::images {

// Writes several pictures into one TIFF file, one directory each, in the given order, LZW-compressed
// with their resolution in pixels per inch. Finder picks the directory that suits the screen, so a
// window background holds the same design at 72 dpi (scale 1) and 144 dpi (scale 2).
namespace TIFFWriter {

struct Page {
    QImage image;
    int dpi = 72;
};

EncodedData encode(const QList<Page>& pages);

// encode() written atomically to `path`; returns the error, empty on success.
QString writeFile(const QString& path, const QList<Page>& pages);

} // namespace TIFFWriter

} // namespace vantle::platform::images
