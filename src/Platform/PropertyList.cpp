#include "Platform/PropertyList.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace vantle::platform {

namespace {

std::string_view viewOf(QByteArrayView bytes) {
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

} // namespace

std::optional<PropertyList::Type> PropertyList::Value::type() const {
    return m_list ? std::optional<Type>(m_list->m_nodes[size_t(m_node)].type) : std::nullopt;
}

PropertyList::Value PropertyList::Value::value(QByteArrayView key) const {
    if (!isDictionary())
        return {};
    const Node& node = m_list->m_nodes[size_t(m_node)];
    const auto begin = m_list->m_sortedEntries.begin() + node.first;
    const auto end = begin + node.count;
    const std::string_view wanted = viewOf(key);
    const auto found = std::lower_bound(begin, end, wanted, [&](qint32 entry, std::string_view key) {
        return viewOf(m_list->keyOf(m_list->m_entries[size_t(entry)])) < key;
    });
    if (found == end || viewOf(m_list->keyOf(m_list->m_entries[size_t(*found)])) != wanted)
        return {};
    return Value(m_list, m_list->m_entries[size_t(*found)].value);
}

qsizetype PropertyList::Value::size() const {
    return isDictionary() || isArray() ? qsizetype(m_list->m_nodes[size_t(m_node)].count) : 0;
}

QByteArrayView PropertyList::Value::keyAt(qsizetype index) const {
    if (!isDictionary() || index < 0 || index >= size())
        return {};
    return m_list->keyOf(m_list->m_entries[size_t(m_list->m_nodes[size_t(m_node)].first + index)]);
}

PropertyList::Value PropertyList::Value::at(qsizetype index) const {
    if (index < 0 || index >= size())
        return {};
    const Node& node = m_list->m_nodes[size_t(m_node)];
    return Value(m_list, isArray() ? m_list->m_elements[size_t(node.first + index)]
                                   : m_list->m_entries[size_t(node.first + index)].value);
}

std::optional<QByteArrayView> PropertyList::Value::bytes(Type type) const {
    if ((type != Type::String && type != Type::Data) || !is(type))
        return std::nullopt;
    const Node& node = m_list->m_nodes[size_t(m_node)];
    return QByteArrayView(m_list->m_bytes).sliced(node.first, node.count);
}

std::optional<QString> PropertyList::Value::string() const {
    const std::optional<QByteArrayView> text = bytes(Type::String);
    return text ? std::optional<QString>(QString::fromUtf8(*text)) : std::nullopt;
}

std::optional<QByteArray> PropertyList::Value::data() const {
    const std::optional<QByteArrayView> data = bytes(Type::Data);
    return data ? std::optional<QByteArray>(data->toByteArray()) : std::nullopt;
}

std::optional<quint64> PropertyList::Value::integer() const {
    return is(Type::Integer) ? std::optional<quint64>(quint64(m_list->m_nodes[size_t(m_node)].first))
                             : std::nullopt;
}

std::optional<double> PropertyList::Value::real() const {
    return is(Type::Real)
               ? std::optional<double>(std::bit_cast<double>(m_list->m_nodes[size_t(m_node)].first))
               : std::nullopt;
}

std::optional<bool> PropertyList::Value::boolean() const {
    return is(Type::Boolean) ? std::optional<bool>(m_list->m_nodes[size_t(m_node)].first != 0) : std::nullopt;
}

std::optional<double> PropertyList::Value::date() const {
    return is(Type::Date)
               ? std::optional<double>(std::bit_cast<double>(m_list->m_nodes[size_t(m_node)].first))
               : std::nullopt;
}

std::optional<quint64> PropertyList::Value::uid() const {
    return is(Type::UID) ? std::optional<quint64>(quint64(m_list->m_nodes[size_t(m_node)].first))
                         : std::nullopt;
}

} // namespace vantle::platform
