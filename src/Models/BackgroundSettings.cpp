#include "Models/BackgroundSettings.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

BackgroundSettings BackgroundSettings::fromJson(const JSONReader& reader) {
    return {reader.value<BackgroundFill>(QStringLiteral("fill")),
            reader.optionalValue<BackgroundImage>(QStringLiteral("image"))};
}

void BackgroundSettings::toJson(JSONWriter& writer) const {
    writer.value(QStringLiteral("fill"), fill);
    writer.optionalValue(QStringLiteral("image"), image);
}

size_t qHash(const BackgroundSettings& background, size_t seed) {
    return ValueHasher(seed).add(background.fill).add(background.image).result();
}

} // namespace vantle
