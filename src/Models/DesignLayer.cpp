#include "Models/DesignLayer.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

DesignLayer DesignLayer::shape(ShapeKind kind, const CanvasRect& frame) {
    ShapeStyle style{kind, std::nullopt, std::nullopt, 1, 12};
    if (kind == ShapeKind::line) {
        style.stroke = RGBAColor::fromBytes(134, 134, 139);
        style.strokeWidth = 2;
    } else {
        style.fill = RGBAColor::fromBytes(255, 255, 255, 0.6);
    }
    DesignLayer layer;
    layer.name = title(kind);
    layer.content = LayerContent::shape(style);
    layer.frame = frame;
    return layer;
}

DesignLayer DesignLayer::fromJson(const JSONReader& reader) {
    return {
        reader.uuid(QStringLiteral("id")),
        reader.string(QStringLiteral("name")),
        reader.value<LayerContent>(QStringLiteral("content")),
        reader.value<CanvasRect>(QStringLiteral("frame")),
        reader.number(QStringLiteral("rotation")),
        reader.number(QStringLiteral("opacity")),
        reader.boolean(QStringLiteral("isHidden")),
        reader.boolean(QStringLiteral("isLocked")),
    };
}

void DesignLayer::toJson(JSONWriter& writer) const {
    writer.uuid(QStringLiteral("id"), id);
    writer.string(QStringLiteral("name"), name);
    writer.value(QStringLiteral("content"), content);
    writer.value(QStringLiteral("frame"), frame);
    writer.number(QStringLiteral("rotation"), rotation);
    writer.number(QStringLiteral("opacity"), opacity);
    writer.boolean(QStringLiteral("isHidden"), isHidden);
    writer.boolean(QStringLiteral("isLocked"), isLocked);
}

size_t qHash(const DesignLayer& layer, size_t seed) {
    return ValueHasher(seed)
        .add(layer.id)
        .add(layer.name)
        .add(layer.content)
        .add(layer.frame)
        .add(layer.rotation)
        .add(layer.opacity)
        .add(layer.isHidden)
        .add(layer.isLocked)
        .result();
}

} // namespace vantle
