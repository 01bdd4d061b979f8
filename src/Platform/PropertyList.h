#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace vantle::platform {

class PropertyListBuilder;

// A property list read from XML or binary bytes: dictionaries, arrays, strings, data, integers,
// reals, booleans, dates and UIDs, kept in flat tables (no node owns another), so a list nested
// thousands of levels deep costs no stack to read, walk or destroy. Immutable once read; a
// binary list's object named many times is kept once and found at each of its places.
class PropertyList {
public:
    enum class Type : quint8 { Dictionary, Array, String, Data, Integer, Real, Boolean, Date, UID };

    // Why a list was not read.
    enum class Refusal : quint8 {
        None,
        // The bytes are not well-formed XML (or declare entities of their own) and no binary list.
        NotWellFormed,
        // Well-formed, but not a property list: an unknown element, a value without its key, a
        // binary object that cannot be what it says, a container inside itself.
        NotAPropertyList,
        // Reading it would cost more than PropertyListReader's cap allows.
        TooCostly,
    };

    // One value of the list, or none (a missing key, a refused list). Only valid while its list
    // lives and stays where it is.
    class Value {
    public:
        Value() = default;

        explicit operator bool() const { return m_list != nullptr; }
        std::optional<Type> type() const;
        bool is(Type type) const { return this->type() == type; }
        bool isDictionary() const { return is(Type::Dictionary); }
        bool isArray() const { return is(Type::Array); }

        // A dictionary's value for `key` (compared byte by byte, a NUL included); none when
        // this is no dictionary or holds no such key.
        Value value(QByteArrayView key) const;
        // The entries of a dictionary or the elements of an array; 0 for any other value.
        qsizetype size() const;
        // The key of a dictionary's entry `index`, in the order of the bytes.
        QByteArrayView keyAt(qsizetype index) const;
        // A dictionary's value of entry `index`, or an array's element `index`.
        Value at(qsizetype index) const;

        // The text of a string as UTF-8 bytes, or the bytes of a data value; none for any other.
        std::optional<QByteArrayView> bytes(Type type) const;
        std::optional<QString> string() const;
        std::optional<QByteArray> data() const;
        // Integers keep their 64 bits: a negative one reads as its two's complement.
        std::optional<quint64> integer() const;
        std::optional<double> real() const;
        std::optional<bool> boolean() const;
        // Seconds since 1 January 2001, UTC.
        std::optional<double> date() const;
        std::optional<quint64> uid() const;

    private:
        friend class PropertyList;
        Value(const PropertyList* list, qint32 node) : m_list(list), m_node(node) {}

        const PropertyList* m_list = nullptr;
        qint32 m_node = -1;
    };

    PropertyList() = default;
    explicit PropertyList(Refusal refusal) : m_refusal(refusal) {}

    // The top value; none when the list was refused.
    Value root() const { return m_root < 0 ? Value() : Value(this, m_root); }
    Refusal refusal() const { return m_refusal; }
    // What reading it was charged against PropertyListReader's cap, in bytes.
    qint64 cost() const { return m_cost; }

private:
    friend class PropertyListBuilder;

    struct Node {
        Type type = Type::Integer;
        // Dictionary: the first entry and their count; Array: the first element and their
        // count; String and Data: where the bytes start in m_bytes and their length; the rest:
        // the value's 64 bits in `first`.
        qint64 first = 0;
        qint64 count = 0;
    };
    struct Entry {
        qint64 key = 0; // in m_bytes
        qint64 keyLength = 0;
        qint32 value = 0;
    };

    QByteArrayView keyOf(const Entry& entry) const {
        return QByteArrayView(m_bytes).sliced(entry.key, entry.keyLength);
    }

    std::vector<Node> m_nodes;
    std::vector<qint32> m_elements;
    std::vector<Entry> m_entries;
    // For each dictionary's range of m_entries, the indices of the same entries ordered by key.
    std::vector<qint32> m_sortedEntries;
    QByteArray m_bytes;
    qint32 m_root = -1;
    qint64 m_cost = 0;
    Refusal m_refusal = Refusal::None;
};

} // namespace vantle::platform
