#pragma once

#include "Models/BackgroundFill.h"
#include "Models/BackgroundImage.h"
#include "Models/ValueHasher.h"

#include <optional>

namespace vantle {

class JSONReader;
class JSONWriter;

// The background of the installer window: a fill and an optional picture over it.
struct BackgroundSettings {
    BackgroundFill fill = BackgroundFill::solid(RGBAColor::fromBytes(245, 245, 247));
    std::optional<BackgroundImage> image;

    static BackgroundSettings fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const BackgroundSettings&, const BackgroundSettings&) = default;
};

size_t qHash(const BackgroundSettings& background, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::BackgroundSettings)
