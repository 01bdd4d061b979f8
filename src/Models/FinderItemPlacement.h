#pragma once

#include "Models/CanvasPoint.h"
#include "Models/ValueHasher.h"

#include <QString>

namespace vantle {

class JsonReader;
class JsonWriter;

// One of the two Finder items of the window: where its icon's centre is, and its file name on
// the volume (the app bundle's name, or the name of the link to /Applications).
struct FinderItemPlacement {
    CanvasPoint center;
    QString label;

    static FinderItemPlacement fromJson(const JsonReader& reader);
    void toJson(JsonWriter& writer) const;

    friend bool operator==(const FinderItemPlacement& a, const FinderItemPlacement& b) {
        return a.center == b.center && CanonicalString::equal(a.label, b.label);
    }
};

size_t qHash(const FinderItemPlacement& item, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::FinderItemPlacement)
