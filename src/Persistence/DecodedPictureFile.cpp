#include "Persistence/DecodedPictureFile.h"

#include "Persistence/RegularFile.h"
#include "Platform/Images/ImageDecoder.h"
#include "Platform/Images/ImageLimits.h"

#include <QFileInfo>

namespace vantle {

std::optional<DecodedPictureFile> DecodedPictureFile::read(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return std::nullopt;
    std::optional<QByteArray> bytes = RegularFile::read(target, platform::images::ImageLimits::kMaxFileBytes);
    if (!bytes)
        return std::nullopt;
    platform::images::DecodedImage decoded = platform::images::ImageDecoder::decode(*bytes);
    if (!decoded.succeeded() || decoded.image.isNull())
        return std::nullopt;
    return DecodedPictureFile{std::move(*bytes), std::move(decoded.image)};
}

} // namespace vantle
