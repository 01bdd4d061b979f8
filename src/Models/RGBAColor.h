#pragma once

#include "Models/ValueHasher.h"

#include <QString>

namespace vantle {

class JSONReader;
class JSONWriter;

// A colour as sRGB components, each from 0 to 1.
struct RGBAColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static const RGBAColor white;

    // The colour of whole-number components from 0 to 255, as built-in data gives them.
    static RGBAColor fromBytes(int red, int green, int blue, double alpha = 1);

    // "#RRGGBB", each component times 255 rounded half away from zero; alpha is ignored.
    QString hexString() const;

    static RGBAColor fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const RGBAColor&, const RGBAColor&) = default;
};

size_t qHash(const RGBAColor& color, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::RGBAColor)
