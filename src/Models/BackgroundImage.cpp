#include "Models/BackgroundImage.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

BackgroundImage BackgroundImage::fromJson(const JSONReader& reader) {
    return {
        reader.assetID(QStringLiteral("assetID")),
        reader.number(QStringLiteral("scale")),
        reader.value<CanvasPoint>(QStringLiteral("offset")),
        reader.number(QStringLiteral("opacity")),
        reader.enumeration<ImageAlignment>(QStringLiteral("alignment")),
        reader.boolean(QStringLiteral("fillsWindow")),
    };
}

void BackgroundImage::toJson(JSONWriter& writer) const {
    writer.assetID(QStringLiteral("assetID"), assetID);
    writer.number(QStringLiteral("scale"), scale);
    writer.value(QStringLiteral("offset"), offset);
    writer.number(QStringLiteral("opacity"), opacity);
    writer.enumeration(QStringLiteral("alignment"), alignment);
    writer.boolean(QStringLiteral("fillsWindow"), fillsWindow);
}

size_t qHash(const BackgroundImage& image, size_t seed) {
    return ValueHasher(seed)
        .add(image.assetID)
        .add(image.scale)
        .add(image.offset)
        .add(image.opacity)
        .add(image.alignment)
        .add(image.fillsWindow)
        .result();
}

} // namespace vantle
