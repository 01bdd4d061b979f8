#include "Models/BackgroundFill.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"
#include "Platform/Localization.h"

namespace vantle {

namespace {
const QString kSolidKey = QStringLiteral("solid");
const QString kLinearKey = QStringLiteral("linear");
const QString kRadialKey = QStringLiteral("radial");
const QString kFirstKey = QStringLiteral("_0");
const QString kSecondKey = QStringLiteral("_1");
const QString kAngleKey = QStringLiteral("angle");
} // namespace

BackgroundFill BackgroundFill::fromJson(const JSONReader& reader) {
    // Members named after no case are ignored; exactly one case member must remain.
    const int cases = int(reader.object().contains(kSolidKey)) + int(reader.object().contains(kLinearKey)) +
                      int(reader.object().contains(kRadialKey));
    if (cases != 1)
        reader.fail(JSONError::Kind::typeMismatch, localized("Invalid number of keys found, expected one."));

    if (reader.object().contains(kSolidKey)) {
        const JSONReader payload = reader.nested(kSolidKey);
        return solid(payload.value<RGBAColor>(kFirstKey));
    }
    if (reader.object().contains(kLinearKey)) {
        const JSONReader payload = reader.nested(kLinearKey);
        return linear(payload.value<RGBAColor>(kFirstKey), payload.value<RGBAColor>(kSecondKey),
                      payload.number(kAngleKey));
    }
    const JSONReader payload = reader.nested(kRadialKey);
    return radial(payload.value<RGBAColor>(kFirstKey), payload.value<RGBAColor>(kSecondKey));
}

void BackgroundFill::toJson(JSONWriter& writer) const {
    if (const Solid* fill = asSolid()) {
        JSONWriter payload = writer.child(kSolidKey);
        payload.value(kFirstKey, fill->color);
        writer.set(kSolidKey, payload);
    } else if (const Linear* fill = asLinear()) {
        JSONWriter payload = writer.child(kLinearKey);
        payload.value(kFirstKey, fill->first);
        payload.value(kSecondKey, fill->second);
        payload.number(kAngleKey, fill->angle);
        writer.set(kLinearKey, payload);
    } else if (const Radial* fill = asRadial()) {
        JSONWriter payload = writer.child(kRadialKey);
        payload.value(kFirstKey, fill->first);
        payload.value(kSecondKey, fill->second);
        writer.set(kRadialKey, payload);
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
