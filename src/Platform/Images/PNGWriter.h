#pragma once

#include "Platform/Images/EncodedData.h"

#include <QImage>

namespace vantle::platform::images {

// PNG files that record their resolution (the pHYs chunk), so a 2× picture opens at its
// intended size in points.
namespace PNGWriter {

EncodedData encode(const QImage& image, double dpi);

// encode() written atomically to `path`; returns the error, empty on success.
QString writeFile(const QString& path, const QImage& image, double dpi);

} // namespace PNGWriter

} // namespace vantle::platform::images
