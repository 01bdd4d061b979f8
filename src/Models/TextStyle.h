#pragma once

#include "Models/FontDesignOption.h"
#include "Models/FontWeightOption.h"
#include "Models/HorizontalAlignmentOption.h"
#include "Models/RGBAColor.h"
#include "Models/ValueHasher.h"

#include <QString>

namespace vantle {

class JSONReader;
class JSONWriter;

// The style of a text layer. The text may span lines and hold the tokens of TokenText, which
// are replaced when the layer is drawn.
struct TextStyle {
    QString text;
    FontDesignOption design = FontDesignOption::system;
    FontWeightOption weight = FontWeightOption::regular;
    double size = 13;
    RGBAColor color;
    HorizontalAlignmentOption alignment = HorizontalAlignmentOption::center;
    double letterSpacing = 0; // extra points between characters

    static TextStyle fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const TextStyle& a, const TextStyle& b) {
        return CanonicalString::equal(a.text, b.text) && a.design == b.design && a.weight == b.weight &&
               a.size == b.size && a.color == b.color && a.alignment == b.alignment &&
               a.letterSpacing == b.letterSpacing;
    }
};

size_t qHash(const TextStyle& style, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::TextStyle)
