#pragma once

#include "Platform/PropertyList.h"

#include <QByteArrayView>
#include <vector>

namespace vantle::platform {

// Builds a PropertyList bottom up for the readers of both forms, and counts in bytes what it
// builds against a budget: each node, element, entry and byte of text is charged as it is made,
// and a reader charges an object it reuses again at each further place (chargeAgain), so what a
// list is charged is what a copy of every reference would have cost.
class PropertyListBuilder {
public:
    // Which value a dictionary keeps of a key that comes more than once.
    enum class RepeatedKey {
        FirstWins,
        // The last value, in the place of the first.
        LastWinsInFirstPlace,
    };

    // What each piece costs, close to what it takes in memory.
    static constexpr qint64 kNodeCost = qint64(sizeof(qint64) * 3);
    static constexpr qint64 kElementCost = qint64(sizeof(qint32));
    static constexpr qint64 kEntryCost = qint64(sizeof(qint64) * 3 + sizeof(qint32));

    // What a list may cost: bytes charged, and containers open inside each other.
    struct Caps {
        qint64 cost = 0;
        int nesting = 0;
    };

    PropertyListBuilder(Caps caps, RepeatedKey repeatedKey)
        : m_budget(caps.cost), m_deepest(caps.nesting), m_repeatedKey(repeatedKey) {}

    // What has been charged so far; false from the charge that passes the budget on.
    qint64 spent() const { return m_spent; }
    bool withinBudget() const { return m_spent <= m_budget; }
    bool chargeAgain(qint64 cost) {
        m_spent += cost;
        return withinBudget();
    }

    // A value of 64 bits (an integer, UID, boolean, or a real or date's bits), and a string or
    // data value holding `bytes`; -1 past the budget.
    qint32 scalar(PropertyList::Type type, quint64 bits);
    qint32 bytes(PropertyList::Type type, QByteArrayView bytes);
    // The same, for text a reader gathers piece by piece: start, add each piece, then finish.
    void startBytes() { m_bytesStart = m_bytes.size(); }
    bool addBytes(QByteArrayView piece);
    QByteArrayView addedBytes() const { return QByteArrayView(m_bytes).sliced(m_bytesStart); }
    // Drops what was added (a reader that turns the text into a number keeps only the number).
    void dropAddedBytes() { m_bytes.truncate(m_bytesStart); }
    qint32 finishBytes(PropertyList::Type type);

    // Where text lies among the bytes kept: a key's, say, kept without a node of its own.
    struct Text {
        qint64 start = 0;
        qint64 length = 0;
    };
    Text finishText() const { return {m_bytesStart, m_bytes.size() - m_bytesStart}; }
    Text textOf(qint32 node) const { return {m_nodes[size_t(node)].first, m_nodes[size_t(node)].count}; }
    PropertyList::Type type(qint32 node) const { return m_nodes[size_t(node)].type; }

    // A container: open it (false when it would lie deeper than the cap allows), give it its
    // elements or its entries, close it; closing answers its node, -1 past the budget.
    bool open();
    // Whether nothing asked for passed a cap: a reader that stops tells a list too costly from
    // one that is no property list by it.
    bool withinCaps() const { return withinBudget() && !m_tooDeep; }
    bool element(qint32 node);
    bool entry(Text key, qint32 value);
    qint32 closeArray();
    qint32 closeDictionary();

    PropertyList finish(qint32 root);

private:
    struct Mark {
        size_t elements = 0;
        size_t entries = 0;
    };

    qint32 node(PropertyList::Type type, qint64 first, qint64 count);

    qint64 m_budget;
    int m_deepest;
    bool m_tooDeep = false;
    RepeatedKey m_repeatedKey;
    qint64 m_spent = 0;
    qsizetype m_bytesStart = 0;

    std::vector<PropertyList::Node> m_nodes;
    std::vector<qint32> m_elements;
    std::vector<PropertyList::Entry> m_entries;
    std::vector<qint32> m_sortedEntries;
    QByteArray m_bytes;

    // The elements and entries of the containers still open, innermost last.
    std::vector<Mark> m_open;
    std::vector<qint32> m_pendingElements;
    std::vector<PropertyList::Entry> m_pendingEntries;
};

} // namespace vantle::platform
