#include "Models/LayerContent.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"
#include "Platform/Localization.h"

namespace vantle {

namespace {

const QString kCaseKeys[] = {QStringLiteral("text"), QStringLiteral("shape"), QStringLiteral("arrow"),
                             QStringLiteral("image")};
const QString kPayloadKey = QStringLiteral("_0");

template <class Style> LayerContent readCase(const JSONReader& reader, const QString& key) {
    return {reader.nested(key).value<Style>(kPayloadKey)};
}

} // namespace

LayerContent LayerContent::fromJson(const JSONReader& reader) {
    // Members named after no case are ignored; exactly one case member must remain.
    int found = -1;
    int cases = 0;
    for (int index = 0; index < 4; ++index) {
        if (reader.object().contains(kCaseKeys[index])) {
            found = index;
            ++cases;
        }
    }
    if (cases != 1)
        reader.fail(JSONError::Kind::typeMismatch, localized("Invalid number of keys found, expected one."));

    switch (static_cast<Kind>(found)) {
    case Kind::text:
        return readCase<TextStyle>(reader, kCaseKeys[found]);
    case Kind::shape:
        return readCase<ShapeStyle>(reader, kCaseKeys[found]);
    case Kind::arrow:
        return readCase<ArrowStyle>(reader, kCaseKeys[found]);
    case Kind::image:
        break;
    }
    return readCase<ImageLayerStyle>(reader, kCaseKeys[found]);
}

void LayerContent::toJson(JSONWriter& writer) const {
    const QString& key = kCaseKeys[value.index()];
    JSONWriter payload = writer.child(key);
    std::visit([&](const auto& style) { payload.value(kPayloadKey, style); }, value);
    writer.set(key, payload);
}

size_t qHash(const LayerContent& content, size_t seed) {
    ValueHasher hasher(seed);
    hasher.add(content.kind());
    std::visit([&](const auto& style) { hasher.add(style); }, content.value);
    return hasher.result();
}

} // namespace vantle
