#include "Models/WindowSettings.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

WindowSettings WindowSettings::fromJson(const JSONReader& reader) {
    return {
        reader.number(QStringLiteral("width")),
        reader.number(QStringLiteral("height")),
        reader.number(QStringLiteral("originX")),
        reader.number(QStringLiteral("originY")),
        reader.number(QStringLiteral("iconSize")),
        reader.number(QStringLiteral("textSize")),
        reader.boolean(QStringLiteral("showIconPreview")),
    };
}

void WindowSettings::toJson(JSONWriter& writer) const {
    writer.number(QStringLiteral("width"), width);
    writer.number(QStringLiteral("height"), height);
    writer.number(QStringLiteral("originX"), originX);
    writer.number(QStringLiteral("originY"), originY);
    writer.number(QStringLiteral("iconSize"), iconSize);
    writer.number(QStringLiteral("textSize"), textSize);
    writer.boolean(QStringLiteral("showIconPreview"), showIconPreview);
}

size_t qHash(const WindowSettings& window, size_t seed) {
    return ValueHasher(seed)
        .add(window.width)
        .add(window.height)
        .add(window.originX)
        .add(window.originY)
        .add(window.iconSize)
        .add(window.textSize)
        .add(window.showIconPreview)
        .result();
}

} // namespace vantle
