#include "Models/TextStyle.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

TextStyle TextStyle::fromJson(const JSONReader& reader) {
    return {
        reader.string(QStringLiteral("text")),
        reader.enumeration<FontDesignOption>(QStringLiteral("design")),
        reader.enumeration<FontWeightOption>(QStringLiteral("weight")),
        reader.number(QStringLiteral("size")),
        reader.value<RGBAColor>(QStringLiteral("color")),
        reader.enumeration<HorizontalAlignmentOption>(QStringLiteral("alignment")),
        reader.number(QStringLiteral("letterSpacing")),
    };
}

void TextStyle::toJson(JSONWriter& writer) const {
    writer.string(QStringLiteral("text"), text);
    writer.enumeration(QStringLiteral("design"), design);
    writer.enumeration(QStringLiteral("weight"), weight);
    writer.number(QStringLiteral("size"), size);
    writer.value(QStringLiteral("color"), color);
    writer.enumeration(QStringLiteral("alignment"), alignment);
    writer.number(QStringLiteral("letterSpacing"), letterSpacing);
}

size_t qHash(const TextStyle& style, size_t seed) {
    return ValueHasher(seed)
        .add(style.text)
        .add(style.design)
        .add(style.weight)
        .add(style.size)
        .add(style.color)
        .add(style.alignment)
        .add(style.letterSpacing)
        .result();
}

} // namespace vantle
