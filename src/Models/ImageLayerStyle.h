#pragma once

#include "Models/ImageContentMode.h"
#include "Models/ValueHasher.h"

#include <QString>

namespace vantle {

class JSONReader;
class JSONWriter;

// The style of an image layer: which picture of the project's assets, and how it fills the frame.
struct ImageLayerStyle {
    QString assetID;
    ImageContentMode contentMode = ImageContentMode::fit;

    static ImageLayerStyle fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const ImageLayerStyle& a, const ImageLayerStyle& b) {
        return CanonicalString::equal(a.assetID, b.assetID) && a.contentMode == b.contentMode;
    }
};

size_t qHash(const ImageLayerStyle& style, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::ImageLayerStyle)
