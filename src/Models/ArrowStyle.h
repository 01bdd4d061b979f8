#pragma once

#include "Models/ArrowHeadStyle.h"
#include "Models/RGBAColor.h"
#include "Models/ValueHasher.h"

namespace vantle {

class JSONReader;
class JSONWriter;

// The style of an arrow layer. The arrow runs across its frame from the left edge to the head
// at the right edge; a rotated frame turns it.
struct ArrowStyle {
    RGBAColor color;
    double thickness = 1;
    ArrowHeadStyle head = ArrowHeadStyle::open;
    double headSize = 14;
    double bend = 0;     // signed curvature: positive bows the shaft downward, negative upward
    bool dashed = false; // the shaft only, never the head

    static ArrowStyle fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const ArrowStyle&, const ArrowStyle&) = default;
};

size_t qHash(const ArrowStyle& style, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::ArrowStyle)
