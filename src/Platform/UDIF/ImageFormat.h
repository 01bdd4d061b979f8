#pragma once

#include <QString>
#include <optional>

namespace vantle::platform::udif {

// The image formats, named by hdiutil's format codes.
enum class ImageFormat {
    UDRW, // read/write: the raw disk, updated in place
    UDRO, // read-only, uncompressed
    UDCO, // ADC, from early Mac OS X; read only, never written
    UDZO, // zlib
    UDBZ, // bzip2
    ULFO, // LZFSE
    ULMO, // LZMA
    RAW,  // a raw disk without a UDIF trailer, which the Mac opens read-only; code "RAW*"
};

QString formatCode(ImageFormat format);
std::optional<ImageFormat> formatFromCode(const QString& code);
// The human description hdiutil's imageinfo gives beside the code.
QString formatDescription(ImageFormat format);

} // namespace vantle::platform::udif
