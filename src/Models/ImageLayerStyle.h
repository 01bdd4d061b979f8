#pragma once

#include "Models/ImageContentMode.h"
#include "Models/ValueHasher.h"

#include <QString>

namespace vantle {

class JsonReader;
class JsonWriter;

// The style of an image layer: which picture of the project's assets, and how it fills the frame.
struct ImageLayerStyle {
    QString assetID;
    ImageContentMode contentMode = ImageContentMode::fit;

    static ImageLayerStyle fromJson(const JsonReader& reader);
    void toJson(JsonWriter& writer) const;

    friend bool operator==(const ImageLayerStyle& a, const ImageLayerStyle& b) {
        return CanonicalString::equal(a.assetID, b.assetID) && a.contentMode == b.contentMode;
    }
};

size_t qHash(const ImageLayerStyle& style, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::ImageLayerStyle)
