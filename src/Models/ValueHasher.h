#pragma once

#include "Models/CanonicalString.h"

#include <QByteArray>
#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>

namespace vantle {

// Combines the fields of a value, in the order its equality compares them, into one hash that
// agrees with that equality: doubles hash as numbers (0 and -0 alike) and text by canonical
// equivalence.
class ValueHasher {
public:
    explicit ValueHasher(size_t seed = 0) : m_hash(seed) {}

    ValueHasher& add(double value) { return mix(::qHash(value == 0.0 ? 0.0 : value)); }
    ValueHasher& add(bool value) { return mix(::qHash(value)); }
    ValueHasher& add(qint64 value) { return mix(::qHash(value)); }
    ValueHasher& add(const QString& text) { return mix(CanonicalString::hash(text)); }
    ValueHasher& add(const QByteArray& bytes) { return mix(::qHash(bytes)); }
    ValueHasher& add(const QUuid& id) { return mix(::qHash(id)); }
    ValueHasher& add(const QDateTime& date) {
        return mix(date.isValid() ? ::qHash(date.toMSecsSinceEpoch()) : 0);
    }

    template <class T> ValueHasher& add(const std::optional<T>& value) {
        add(value.has_value());
        if (value)
            add(*value);
        return *this;
    }

    template <class T> ValueHasher& add(const QList<T>& values) {
        add(qint64(values.size()));
        for (const T& value : values)
            add(value);
        return *this;
    }

    template <class K, class V> ValueHasher& add(const QMap<K, V>& map) {
        add(qint64(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            add(it.key());
            add(it.value());
        }
        return *this;
    }

    // Model types and enumerations bring their own qHash.
    template <class T> ValueHasher& add(const T& value) {
        if constexpr (std::is_enum_v<T>)
            return mix(::qHash(static_cast<std::underlying_type_t<T>>(value)));
        else
            return mix(qHash(value, 0));
    }

    size_t result() const { return m_hash; }

private:
    ValueHasher& mix(size_t h) {
        m_hash ^= h + 0x9e3779b97f4a7c15ULL + (m_hash << 6) + (m_hash >> 2);
        return *this;
    }

    size_t m_hash;
};

// Map equality where keys compare canonically and the (possibly large) values compare last.
// Copies of a project share their pictures, so shared storage answers without reading the bytes.
template <class V> bool canonicallyEqualMaps(const QMap<QString, V>& a, const QMap<QString, V>& b) {
    if (a.isSharedWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (auto ia = a.cbegin(), ib = b.cbegin(); ia != a.cend(); ++ia, ++ib) {
        if (!CanonicalString::equal(ia.key(), ib.key()))
            return false;
    }
    for (auto ia = a.cbegin(), ib = b.cbegin(); ia != a.cend(); ++ia, ++ib) {
        if constexpr (std::is_same_v<V, QByteArray>) {
            if (ia.value().constData() == ib.value().constData() && ia.value().size() == ib.value().size())
                continue;
        }
        if (ia.value() != ib.value())
            return false;
    }
    return true;
}

} // namespace vantle

// std::hash for the model's value types, so they work as keys of standard containers too.
#define VANTLE_STD_HASH(Type)                                                                                \
    template <> struct std::hash<Type> {                                                                     \
        size_t operator()(const Type& value) const noexcept { return qHash(value, 0); }                      \
    };
