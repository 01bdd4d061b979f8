#include "Models/LayerContent.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"
#include "Platform/Localization.h"

namespace vantle {

namespace {

const QString caseKeys[] = {QStringLiteral("text"), QStringLiteral("shape"), QStringLiteral("arrow"),
                            QStringLiteral("image")};
const QString payloadKey = QStringLiteral("_0");

template <class Style> LayerContent readCase(const JSONReader& reader, const QString& key) {
    return {reader.nested(key).value<Style>(payloadKey)};
}

} // namespace

LayerContent LayerContent::fromJson(const JSONReader& reader) {
    // Members named after no case are ignored; exactly one case member must remain.
    int found = -1;
    int cases = 0;
    for (int index = 0; index < 4; ++index) {
        if (reader.object().contains(caseKeys[index])) {
            found = index;
            ++cases;
        }
    }
    if (cases != 1)
        reader.fail(JSONError::Kind::typeMismatch, localized("Invalid number of keys found, expected one."));

    switch (static_cast<Kind>(found)) {
    case Kind::text:
        return readCase<TextStyle>(reader, caseKeys[found]);
    case Kind::shape:
        return readCase<ShapeStyle>(reader, caseKeys[found]);
    case Kind::arrow:
        return readCase<ArrowStyle>(reader, caseKeys[found]);
    case Kind::image:
        break;
    }
    return readCase<ImageLayerStyle>(reader, caseKeys[found]);
}

void LayerContent::toJson(JSONWriter& writer) const {
    const QString& key = caseKeys[value.index()];
    JSONWriter payload = writer.child(key);
    std::visit([&](const auto& style) { payload.value(payloadKey, style); }, value);
    writer.set(key, payload);
}

size_t qHash(const LayerContent& content, size_t seed) {
    ValueHasher hasher(seed);
    hasher.add(content.kind());
    std::visit([&](const auto& style) { hasher.add(style); }, content.value);
    return hasher.result();
}

} // namespace vantle
