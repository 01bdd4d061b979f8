#pragma once

#include "Platform/Binary/ByteOrder.h"
#include "Platform/HFSPlus/ForkData.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <variant>

namespace vantle::platform::hfsplus::format {

// One field of a fixed layout: where it lies and the member that holds it. Each structure lists
// its fields once; parsing and storing both follow that list, so no offset is spelled twice.
template <typename Struct> struct Field {
    using Member = std::variant<uint8_t Struct::*, int8_t Struct::*, uint16_t Struct::*, uint32_t Struct::*,
                                uint64_t Struct::*, ForkData Struct::*, std::array<uint8_t, 32> Struct::*>;
    int offset;
    Member member;
};

// One entry of a structure's list: `field(offset, &Struct::member)`.
template <typename Struct, typename T> constexpr Field<Struct> field(int offset, T Struct::*member) {
    return {offset, member};
}

namespace detail {

template <typename T> void load(const uint8_t* at, T& value) {
    if constexpr (std::is_same_v<T, ForkData>)
        value = ForkData::parse(at);
    else if constexpr (std::is_same_v<T, std::array<uint8_t, 32>>)
        std::copy_n(at, value.size(), value.begin());
    else if constexpr (sizeof(T) == 1)
        value = T(*at);
    else if constexpr (sizeof(T) == 2)
        value = T(binary::loadBE16(at));
    else if constexpr (sizeof(T) == 4)
        value = T(binary::loadBE32(at));
    else
        value = T(binary::loadBE64(at));
}

template <typename T> void store(uint8_t* at, const T& value) {
    if constexpr (std::is_same_v<T, ForkData>)
        value.store(at);
    else if constexpr (std::is_same_v<T, std::array<uint8_t, 32>>)
        std::copy(value.begin(), value.end(), at);
    else if constexpr (sizeof(T) == 1)
        *at = uint8_t(value);
    else if constexpr (sizeof(T) == 2)
        binary::storeBE16(at, uint16_t(value));
    else if constexpr (sizeof(T) == 4)
        binary::storeBE32(at, uint32_t(value));
    else
        binary::storeBE64(at, uint64_t(value));
}

} // namespace detail

// Reads the fields of `value` in the lists from the bytes at `p`, which hold the whole layout.
template <typename Struct, size_t... N>
void loadFields(Struct& value, const uint8_t* p, const std::array<Field<Struct>, N>&... lists) {
    auto load = [&](const Field<Struct>& field) {
        std::visit([&](auto member) { detail::load(p + field.offset, value.*member); }, field.member);
    };
    (std::for_each(lists.begin(), lists.end(), load), ...);
}

// Writes the fields of `value` in the lists into the bytes at `p`; bytes between fields are left
// alone.
template <typename Struct, size_t... N>
void storeFields(const Struct& value, uint8_t* p, const std::array<Field<Struct>, N>&... lists) {
    auto store = [&](const Field<Struct>& field) {
        std::visit([&](auto member) { detail::store(p + field.offset, value.*member); }, field.member);
    };
    (std::for_each(lists.begin(), lists.end(), store), ...);
}

// A structure of fixed size whose fields are all in its list: parse and store come from the list.
// `Struct` names its size kSize and its list kFields.
template <typename Struct> struct FixedLayout {
    static Struct parse(const uint8_t* p) {
        Struct value;
        loadFields(value, p, Struct::kFields);
        return value;
    }
    // Writes all kSize bytes; those no field covers are zero.
    void store(uint8_t* p) const {
        std::fill_n(p, Struct::kSize, uint8_t(0));
        storeFields(static_cast<const Struct&>(*this), p, Struct::kFields);
    }
    bool operator==(const FixedLayout&) const = default;
};

} // namespace vantle::platform::hfsplus::format
