#pragma once

#include "Models/CanvasPoint.h"
#include "Models/ValueHasher.h"

#include <QString>

namespace vantle {

class JSONReader;
class JSONWriter;

// One of the two Finder items of the window: where its icon's centre is, and its file name on
// the volume (the app bundle's name, or the name of the link to /Applications).
struct FinderItemPlacement {
    CanvasPoint center;
    QString label;

    static FinderItemPlacement fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const FinderItemPlacement& a, const FinderItemPlacement& b) {
        return a.center == b.center && CanonicalString::equal(a.label, b.label);
    }
};

size_t qHash(const FinderItemPlacement& item, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::FinderItemPlacement)
