#include "Models/BackgroundSettings.h"

#include "Models/JsonReader.h"
#include "Models/JsonWriter.h"

namespace vantle {

BackgroundSettings BackgroundSettings::fromJson(const JsonReader& reader) {
    return {reader.value<BackgroundFill>(QStringLiteral("fill")),
            reader.optionalValue<BackgroundImage>(QStringLiteral("image"))};
}

void BackgroundSettings::toJson(JsonWriter& writer) const {
    writer.value(QStringLiteral("fill"), fill);
    writer.optionalValue(QStringLiteral("image"), image);
}

size_t qHash(const BackgroundSettings& background, size_t seed) {
    return ValueHasher(seed).add(background.fill).add(background.image).result();
}

} // namespace vantle
