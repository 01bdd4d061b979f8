#include "Platform/Images/ImageFormat.h"

#include <array>

namespace vantle::platform::images {

namespace {

bool startsWith(QByteArrayView bytes, QByteArrayView prefix) {
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

// HEIF files begin with an ISO base media "ftyp" box whose major brand names the codec.
bool isHEIC(QByteArrayView bytes) {
    if (bytes.size() < 12 || bytes.sliced(4, 4) != QByteArrayView("ftyp"))
        return false;
    static constexpr std::array<const char*, 8> kBrands{"heic", "heix", "heim", "heis",
                                                        "hevc", "hevx", "mif1", "msf1"};
    const QByteArrayView brand = bytes.sliced(8, 4);
    for (const char* known : kBrands) {
        if (brand == QByteArrayView(known, 4))
            return true;
    }
    return false;
}

} // namespace

ImageFormat detectImageFormat(QByteArrayView bytes) {
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n"))
        return ImageFormat::PNG;
    if (startsWith(bytes, "\xff\xd8\xff"))
        return ImageFormat::JPEG;
    if (startsWith(bytes, QByteArrayView("II*\0", 4)) || startsWith(bytes, QByteArrayView("MM\0*", 4)))
        return ImageFormat::TIFF;
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a"))
        return ImageFormat::GIF;
    if (isHEIC(bytes))
        return ImageFormat::HEIC;
    return ImageFormat::Unknown;
}

QByteArray qtImageFormatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::PNG:
        return "png";
    case ImageFormat::JPEG:
        return "jpeg";
    case ImageFormat::TIFF:
        return "tiff";
    case ImageFormat::GIF:
        return "gif";
    case ImageFormat::HEIC:
    case ImageFormat::Unknown:
        break;
    }
    return {};
}

} // namespace vantle::platform::images
