#include "Models/CanvasPoint.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

CanvasPoint CanvasPoint::fromJson(const JSONReader& reader) {
    return {reader.number(QStringLiteral("x")), reader.number(QStringLiteral("y"))};
}

void CanvasPoint::toJson(JSONWriter& writer) const {
    writer.number(QStringLiteral("x"), x);
    writer.number(QStringLiteral("y"), y);
}

size_t qHash(const CanvasPoint& point, size_t seed) {
    return ValueHasher(seed).add(point.x).add(point.y).result();
}

} // namespace vantle
