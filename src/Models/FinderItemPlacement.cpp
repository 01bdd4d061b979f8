#include "Models/FinderItemPlacement.h"

#include "Models/JsonReader.h"
#include "Models/JsonWriter.h"

namespace vantle {

FinderItemPlacement FinderItemPlacement::fromJson(const JsonReader& reader) {
    return {reader.value<CanvasPoint>(QStringLiteral("center")), reader.string(QStringLiteral("label"))};
}

void FinderItemPlacement::toJson(JsonWriter& writer) const {
    writer.value(QStringLiteral("center"), center);
    writer.string(QStringLiteral("label"), label);
}

size_t qHash(const FinderItemPlacement& item, size_t seed) {
    return ValueHasher(seed).add(item.center).add(item.label).result();
}

} // namespace vantle
