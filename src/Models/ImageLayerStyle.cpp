#include "Models/ImageLayerStyle.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

ImageLayerStyle ImageLayerStyle::fromJson(const JSONReader& reader) {
    return {reader.assetID(QStringLiteral("assetID")),
            reader.enumeration<ImageContentMode>(QStringLiteral("contentMode"))};
}

void ImageLayerStyle::toJson(JSONWriter& writer) const {
    writer.assetID(QStringLiteral("assetID"), assetID);
    writer.enumeration(QStringLiteral("contentMode"), contentMode);
}

size_t qHash(const ImageLayerStyle& style, size_t seed) {
    return ValueHasher(seed).add(style.assetID).add(style.contentMode).result();
}

} // namespace vantle
