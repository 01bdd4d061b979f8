#pragma once

#include "Platform/Localization.h"

#include <QString>
#include <array>
#include <cstddef>

namespace vantle {

// The stored text and the English title (the key of the localized title) of one case.
struct CaseText {
    const char* rawValue;
    const char* title;
};

// The facts of every case of an enumeration whose cases count up from zero, one row a case in
// case order. A row is a CaseText or any struct that begins with the same two fields.
template <class Row, std::size_t N> struct CaseTable {
    std::array<Row, N> rows;

    template <class E> constexpr const Row& operator[](E value) const {
        return rows[static_cast<std::size_t>(value)];
    }
    template <class E> QString rawValue(E value) const {
        return QString::fromLatin1((*this)[value].rawValue);
    }
    template <class E> QString title(E value) const { return localized((*this)[value].title); }
};

// Every case of such an enumeration, from the first to `last`.
template <class E, E last> constexpr auto casesThrough() {
    std::array<E, static_cast<std::size_t>(last) + 1> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}

} // namespace vantle
