#include "Models/CanvasRect.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

CanvasRect CanvasRect::fromJson(const JSONReader& reader) {
    return {reader.number(QStringLiteral("x")), reader.number(QStringLiteral("y")),
            reader.number(QStringLiteral("width")), reader.number(QStringLiteral("height"))};
}

void CanvasRect::toJson(JSONWriter& writer) const {
    writer.number(QStringLiteral("x"), x);
    writer.number(QStringLiteral("y"), y);
    writer.number(QStringLiteral("width"), width);
    writer.number(QStringLiteral("height"), height);
}

size_t qHash(const CanvasRect& rect, size_t seed) {
    return ValueHasher(seed).add(rect.x).add(rect.y).add(rect.width).add(rect.height).result();
}

} // namespace vantle
