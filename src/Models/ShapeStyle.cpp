#include "Models/ShapeStyle.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

ShapeStyle ShapeStyle::fromJson(const JSONReader& reader) {
    return {
        reader.enumeration<ShapeKind>(QStringLiteral("kind")),
        reader.optionalValue<RGBAColor>(QStringLiteral("fill")),
        reader.optionalValue<RGBAColor>(QStringLiteral("stroke")),
        reader.number(QStringLiteral("strokeWidth")),
        reader.number(QStringLiteral("cornerRadius")),
    };
}

void ShapeStyle::toJson(JSONWriter& writer) const {
    writer.enumeration(QStringLiteral("kind"), kind);
    writer.optionalValue(QStringLiteral("fill"), fill);
    writer.optionalValue(QStringLiteral("stroke"), stroke);
    writer.number(QStringLiteral("strokeWidth"), strokeWidth);
    writer.number(QStringLiteral("cornerRadius"), cornerRadius);
}

size_t qHash(const ShapeStyle& style, size_t seed) {
    return ValueHasher(seed)
        .add(style.kind)
        .add(style.fill)
        .add(style.stroke)
        .add(style.strokeWidth)
        .add(style.cornerRadius)
        .result();
}

} // namespace vantle
