#pragma once

#include "Models/ArrowStyle.h"
#include "Models/ImageLayerStyle.h"
#include "Models/ShapeStyle.h"
#include "Models/TextStyle.h"
#include "Models/ValueHasher.h"

#include <variant>

namespace vantle {

class JSONReader;
class JSONWriter;

// What a layer draws, with its style. Stored as an object with one member named after the case
// ("text", "shape", "arrow", "image") whose object holds the style under "_0".
struct LayerContent {
    enum class Kind { text, shape, arrow, image };

    std::variant<TextStyle, ShapeStyle, ArrowStyle, ImageLayerStyle> value;

    static LayerContent text(const TextStyle& style) { return {style}; }
    static LayerContent shape(const ShapeStyle& style) { return {style}; }
    static LayerContent arrow(const ArrowStyle& style) { return {style}; }
    static LayerContent image(const ImageLayerStyle& style) { return {style}; }

    Kind kind() const { return static_cast<Kind>(value.index()); }
    const TextStyle* asText() const { return std::get_if<TextStyle>(&value); }
    const ShapeStyle* asShape() const { return std::get_if<ShapeStyle>(&value); }
    const ArrowStyle* asArrow() const { return std::get_if<ArrowStyle>(&value); }
    const ImageLayerStyle* asImage() const { return std::get_if<ImageLayerStyle>(&value); }
    TextStyle* asText() { return std::get_if<TextStyle>(&value); }
    ShapeStyle* asShape() { return std::get_if<ShapeStyle>(&value); }
    ArrowStyle* asArrow() { return std::get_if<ArrowStyle>(&value); }
    ImageLayerStyle* asImage() { return std::get_if<ImageLayerStyle>(&value); }

    static LayerContent fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const LayerContent&, const LayerContent&) = default;
};

size_t qHash(const LayerContent& content, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::LayerContent)
