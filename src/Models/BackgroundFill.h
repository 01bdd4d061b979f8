#pragma once

#include "Models/Enumeration.h"
#include "Models/RGBAColor.h"
#include "Models/ValueHasher.h"

#include <QString>
#include <variant>

namespace vantle {

class JSONReader;
class JSONWriter;

// The fill of the whole window: one colour, a two-colour linear gradient, or a two-colour radial
// gradient with the first colour at its centre. Stored as an object with one member named after
// the case, holding the payload under "_0", "_1" and "angle".
struct BackgroundFill {
    enum class Kind { solid, linear, radial };

    struct Solid {
        RGBAColor color;
        friend bool operator==(const Solid&, const Solid&) = default;
    };
    struct Linear {
        RGBAColor first;
        RGBAColor second;
        // Degrees: 0 runs left to right, 90 top to bottom. Kept as given, never normalised.
        double angle = 0;
        friend bool operator==(const Linear&, const Linear&) = default;
    };
    struct Radial {
        RGBAColor first;
        RGBAColor second;
        friend bool operator==(const Radial&, const Radial&) = default;
    };

    std::variant<Solid, Linear, Radial> value;

    static BackgroundFill solid(const RGBAColor& color) { return {Solid{color}}; }
    static BackgroundFill linear(const RGBAColor& first, const RGBAColor& second, double angle) {
        return {Linear{first, second, angle}};
    }
    static BackgroundFill radial(const RGBAColor& first, const RGBAColor& second) {
        return {Radial{first, second}};
    }

    Kind kind() const { return static_cast<Kind>(value.index()); }
    const Solid* asSolid() const { return std::get_if<Solid>(&value); }
    const Linear* asLinear() const { return std::get_if<Linear>(&value); }
    const Radial* asRadial() const { return std::get_if<Radial>(&value); }

    static BackgroundFill fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const BackgroundFill&, const BackgroundFill&) = default;
};

// The raw values and the titles ("Solid", "Linear", "Radial"), in declaration order.
EnumTable enumTable(BackgroundFill::Kind);

size_t qHash(const BackgroundFill& fill, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::BackgroundFill)
