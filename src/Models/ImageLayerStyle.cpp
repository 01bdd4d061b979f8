#include "Models/ImageLayerStyle.h"

#include "Models/JsonReader.h"
#include "Models/JsonWriter.h"

namespace vantle {

ImageLayerStyle ImageLayerStyle::fromJson(const JsonReader& reader) {
    return {reader.assetID(QStringLiteral("assetID")),
            reader.enumeration<ImageContentMode>(QStringLiteral("contentMode"))};
}

void ImageLayerStyle::toJson(JsonWriter& writer) const {
    writer.assetID(QStringLiteral("assetID"), assetID);
    writer.enumeration(QStringLiteral("contentMode"), contentMode);
}

size_t qHash(const ImageLayerStyle& style, size_t seed) {
    return ValueHasher(seed).add(style.assetID).add(style.contentMode).result();
}

} // namespace vantle
