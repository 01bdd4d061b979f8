#pragma once

#include <QString>
#include <optional>

namespace vantle {

// What every stored enumeration of the model declares: its name (for reading errors) and the
// list of its cases in their documented order, through a specialization
//     template <> struct EnumTraits<ShapeKind> { static constexpr const char* name = "ShapeKind";
//                                               static constexpr std::array allCases{...}; };
// beside a `QString rawValue(E)` overload that gives the stored text of a case.
template <class E> struct EnumTraits;

// The case whose raw value is `raw`, or none.
template <class E> std::optional<E> enumFromRawValue(const QString& raw) {
    for (const E value : EnumTraits<E>::allCases) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace vantle
