#include "Persistence/DecodedPictureFile.h"

#include "Persistence/RegularFile.h"
#include "Platform/Images/ImageDecoder.h"
#include "Platform/Images/ImageLimits.h"

#include <QFileInfo>
#include <new>

namespace vantle {

std::optional<DecodedPictureFile> DecodedPictureFile::read(const QString& path) {
    try {
        const QString target = QFileInfo(path).canonicalFilePath();
        if (target.isEmpty())
            return std::nullopt;
        std::optional<QByteArray> bytes =
            RegularFile::read(target, platform::images::ImageLimits::kMaxFileBytes);
        if (!bytes)
            return std::nullopt;
        platform::images::DecodedImage decoded = platform::images::ImageDecoder::decode(*bytes);
        if (!decoded.succeeded() || decoded.image.isNull())
            return std::nullopt;
        return DecodedPictureFile{std::move(*bytes), std::move(decoded.image)};
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> DecodedPictureFile::readBytes(const QString& path) {
    std::optional<DecodedPictureFile> picture = read(path);
    return picture ? std::optional<QByteArray>(std::move(picture->bytes)) : std::nullopt;
}

} // namespace vantle
