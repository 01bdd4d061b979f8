#pragma once

#include "Platform/Localization.h"

#include <QLatin1String>
#include <QString>
#include <concepts>
#include <cstddef>
#include <optional>
#include <vector>

namespace vantle {

// The table of a stored enumeration of the model: its name, which reading errors quote, and
// one row per case in declaration order (the documented order the pickers list them in).
// Every enumeration declares a function `enumTable(E)` beside itself and fills the table in its
// source file:
//     EnumTable enumTable(ShapeKind) {
//         return {"ShapeKind", {{"rectangle", "Rectangle"}, {"ellipse", "Ellipse"}, {"line", "Line"}}};
//     }
// Raw values, titles, the list of cases and the reading of a raw value all come from it.
template <class Row> struct EnumTableOf {
    const char* name;
    std::vector<Row> rows;
};

// A row of an enumeration the pickers name: the stored text and the English title.
struct EnumCase {
    const char* rawValue;
    const char* title;
};

// A row of an enumeration no picker names, written as its stored text alone.
struct UntitledEnumCase {
    constexpr UntitledEnumCase(const char* stored) : rawValue(stored) {}
    const char* rawValue;
};

using EnumTable = EnumTableOf<EnumCase>;
using UntitledEnumTable = EnumTableOf<UntitledEnumCase>;

template <class E>
concept Enumeration = std::is_enum_v<E> && requires(E value) {
    { enumTable(value).name } -> std::convertible_to<const char*>;
    { enumTable(value).rows.front().rawValue } -> std::convertible_to<const char*>;
};

template <class E>
concept TitledEnumeration = Enumeration<E> && requires(E value) {
    { enumTable(value).rows.front().title } -> std::convertible_to<const char*>;
};

// The enumeration's table, built once.
template <Enumeration E> const auto& tableOf() {
    static const auto table = enumTable(E{});
    return table;
}

// The row of a case, or none for a value outside the enumeration.
template <Enumeration E> const auto* rowOf(E value) {
    const auto& rows = tableOf<E>().rows;
    const auto index = static_cast<std::size_t>(value);
    return index < rows.size() ? &rows[index] : nullptr;
}

// Every case, in declaration order.
template <Enumeration E> std::vector<E> allCases() {
    std::vector<E> cases;
    for (std::size_t index = 0; index < tableOf<E>().rows.size(); ++index)
        cases.push_back(static_cast<E>(index));
    return cases;
}

// The stored text of a case.
template <Enumeration E> QString rawValue(E value) {
    const auto* row = rowOf(value);
    return row ? QString::fromLatin1(row->rawValue) : QString();
}

// The localized text the pickers show.
template <TitledEnumeration E> QString title(E value) {
    const auto* row = rowOf(value);
    return row ? localized(row->title) : QString();
}

// The case whose raw value is `raw`, or none.
template <Enumeration E> std::optional<E> enumFromRawValue(const QString& raw) {
    const auto& rows = tableOf<E>().rows;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (raw == QLatin1String(rows[index].rawValue))
            return static_cast<E>(index);
    }
    return std::nullopt;
}

} // namespace vantle
