#include "Models/BackgroundFill.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"
#include "Platform/Localization.h"

namespace vantle {

namespace {
const QString solidKey = QStringLiteral("solid");
const QString linearKey = QStringLiteral("linear");
const QString radialKey = QStringLiteral("radial");
const QString firstKey = QStringLiteral("_0");
const QString secondKey = QStringLiteral("_1");
const QString angleKey = QStringLiteral("angle");
} // namespace

BackgroundFill BackgroundFill::fromJson(const JSONReader& reader) {
    // Members named after no case are ignored; exactly one case member must remain.
    const int cases = int(reader.object().contains(solidKey)) + int(reader.object().contains(linearKey)) +
                      int(reader.object().contains(radialKey));
    if (cases != 1)
        reader.fail(JSONError::Kind::typeMismatch, localized("Invalid number of keys found, expected one."));

    if (reader.object().contains(solidKey)) {
        const JSONReader payload = reader.nested(solidKey);
        return solid(payload.value<RGBAColor>(firstKey));
    }
    if (reader.object().contains(linearKey)) {
        const JSONReader payload = reader.nested(linearKey);
        return linear(payload.value<RGBAColor>(firstKey), payload.value<RGBAColor>(secondKey),
                      payload.number(angleKey));
    }
    const JSONReader payload = reader.nested(radialKey);
    return radial(payload.value<RGBAColor>(firstKey), payload.value<RGBAColor>(secondKey));
}

void BackgroundFill::toJson(JSONWriter& writer) const {
    if (const Solid* fill = asSolid()) {
        JSONWriter payload = writer.child(solidKey);
        payload.value(firstKey, fill->color);
        writer.set(solidKey, payload);
    } else if (const Linear* fill = asLinear()) {
        JSONWriter payload = writer.child(linearKey);
        payload.value(firstKey, fill->first);
        payload.value(secondKey, fill->second);
        payload.number(angleKey, fill->angle);
        writer.set(linearKey, payload);
    } else if (const Radial* fill = asRadial()) {
        JSONWriter payload = writer.child(radialKey);
        payload.value(firstKey, fill->first);
        payload.value(secondKey, fill->second);
        writer.set(radialKey, payload);
    }
}

EnumTable enumTable(BackgroundFill::Kind) {
    return {"Kind", {{"solid", "Solid"}, {"linear", "Linear"}, {"radial", "Radial"}}};
}

size_t qHash(const BackgroundFill& fill, size_t seed) {
    ValueHasher hasher(seed);
    hasher.add(fill.kind());
    if (const auto* solid = fill.asSolid())
        hasher.add(solid->color);
    else if (const auto* linear = fill.asLinear())
        hasher.add(linear->first).add(linear->second).add(linear->angle);
    else if (const auto* radial = fill.asRadial())
        hasher.add(radial->first).add(radial->second);
    return hasher.result();
}

} // namespace vantle
