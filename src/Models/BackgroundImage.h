#pragma once

#include "Models/CanvasPoint.h"
#include "Models/ImageAlignment.h"
#include "Models/ValueHasher.h"

#include <QString>

namespace vantle {

class JSONReader;
class JSONWriter;

// The picture drawn over the background fill. A picture newly made the background starts with
// the defaults below.
struct BackgroundImage {
    QString assetID; // key of the picture's bytes in the project's assets
    double scale = 1;
    CanvasPoint offset; // added to the aligned position, x right and y down
    double opacity = 1;
    ImageAlignment alignment = ImageAlignment::center;
    bool fillsWindow = true; // first scaled to cover the window

    static BackgroundImage fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const BackgroundImage& a, const BackgroundImage& b) {
        return CanonicalString::equal(a.assetID, b.assetID) && a.scale == b.scale && a.offset == b.offset &&
               a.opacity == b.opacity && a.alignment == b.alignment && a.fillsWindow == b.fillsWindow;
    }
};

size_t qHash(const BackgroundImage& image, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::BackgroundImage)
