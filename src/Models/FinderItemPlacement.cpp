#include "Models/FinderItemPlacement.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

FinderItemPlacement FinderItemPlacement::fromJson(const JSONReader& reader) {
    return {reader.value<CanvasPoint>(QStringLiteral("center")), reader.string(QStringLiteral("label"))};
}

void FinderItemPlacement::toJson(JSONWriter& writer) const {
    writer.value(QStringLiteral("center"), center);
    writer.string(QStringLiteral("label"), label);
}

size_t qHash(const FinderItemPlacement& item, size_t seed) {
    return ValueHasher(seed).add(item.center).add(item.label).result();
}

} // namespace vantle
