#include "Models/ArrowStyle.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

ArrowStyle ArrowStyle::fromJson(const JSONReader& reader) {
    return {
        reader.value<RGBAColor>(QStringLiteral("color")),
        reader.number(QStringLiteral("thickness")),
        reader.enumeration<ArrowHeadStyle>(QStringLiteral("head")),
        reader.number(QStringLiteral("headSize")),
        reader.number(QStringLiteral("bend")),
        reader.boolean(QStringLiteral("dashed")),
    };
}

void ArrowStyle::toJson(JSONWriter& writer) const {
    writer.value(QStringLiteral("color"), color);
    writer.number(QStringLiteral("thickness"), thickness);
    writer.enumeration(QStringLiteral("head"), head);
    writer.number(QStringLiteral("headSize"), headSize);
    writer.number(QStringLiteral("bend"), bend);
    writer.boolean(QStringLiteral("dashed"), dashed);
}

size_t qHash(const ArrowStyle& style, size_t seed) {
    return ValueHasher(seed)
        .add(style.color)
        .add(style.thickness)
        .add(style.head)
        .add(style.headSize)
        .add(style.bend)
        .add(style.dashed)
        .result();
}

} // namespace vantle
