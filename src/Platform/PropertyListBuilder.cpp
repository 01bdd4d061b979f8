/*
 * Turns a reader's calls into flat arrays, where a node holds either its value or the start and
 * count of a run of bytes, elements or entries. Children of open containers wait on two shared
 * stacks; closing a container moves its part to the end of the final arrays, so each run is
 * contiguous however deep the nesting. A child is therefore added before its parent closes, and
 * the caller adds the closed node to the parent itself.
 */
#include "Platform/PropertyListBuilder.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace vantle::platform {

qint32 PropertyListBuilder::node(PropertyList::Type type, qint64 first, qint64 count) {
    // Charged before the push, so a refused node takes no memory; the charge stays counted, so
    // later ones are refused too.
    if (!chargeAgain(kNodeCost))
        return -1;
    m_nodes.push_back({type, first, count});
    return qint32(m_nodes.size() - 1);
}

qint32 PropertyListBuilder::scalar(PropertyList::Type type, quint64 bits) {
    return node(type, qint64(bits), 0);
}

qint32 PropertyListBuilder::bytes(PropertyList::Type type, QByteArrayView bytes) {
    startBytes();
    return addBytes(bytes) ? finishBytes(type) : -1;
}

bool PropertyListBuilder::addBytes(QByteArrayView piece) {
    if (!chargeAgain(piece.size()))
        return false;
    m_bytes.append(piece);
    return true;
}

qint32 PropertyListBuilder::finishBytes(PropertyList::Type type) {
    // The text runs from the last startBytes to the end of m_bytes, so one text must be finished
    // or dropped before the next starts.
    return node(type, m_bytesStart, m_bytes.size() - m_bytesStart);
}

bool PropertyListBuilder::open() {
    if (qsizetype(m_open.size()) >= m_deepest) {
        m_tooDeep = true;
        return false;
    }
    m_open.push_back({m_pendingElements.size(), m_pendingEntries.size()});
    return true;
}

bool PropertyListBuilder::element(qint32 node) {
    if (!chargeAgain(kElementCost))
        return false;
    m_pendingElements.push_back(node);
    return true;
}

bool PropertyListBuilder::entry(Text key, qint32 value) {
    if (!chargeAgain(kEntryCost))
        return false;
    m_pendingEntries.push_back({key.start, key.length, value});
    return true;
}

qint32 PropertyListBuilder::closeArray() {
    const Mark mark = m_open.back();
    m_open.pop_back();
    const qint64 first = qint64(m_elements.size());
    // With two elements pending for the parent and three for this array, the mark is 2: elements 2
    // to 4 move and the parent's two stay.
    m_elements.insert(m_elements.end(), m_pendingElements.begin() + qsizetype(mark.elements),
                      m_pendingElements.end());
    m_pendingElements.resize(mark.elements);
    return node(PropertyList::Type::Array, first, qint64(m_elements.size()) - first);
}

qint32 PropertyListBuilder::closeDictionary() {
    const Mark mark = m_open.back();
    m_open.pop_back();
    const auto pending = m_pendingEntries.begin() + qsizetype(mark.entries);
    const size_t count = size_t(m_pendingEntries.end() - pending);
    const auto keyOf = [&](size_t at) {
        const PropertyList::Entry& entry = pending[qsizetype(at)];
        return std::string_view(m_bytes.constData() + entry.key, size_t(entry.keyLength));
    };

    // Ordered by key, and by place among equal keys: a repeated key costs one more comparison
    // or so, whatever the keys are.
    std::vector<qint32> byKey(count);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&](qint32 left, qint32 right) { return keyOf(size_t(left)) < keyOf(size_t(right)); });
    std::vector<bool> kept(count, true);
    // Keys b, a, b with values 1, 2, 3 give byKey 1, 0, 2. The run of b covers places 0 and 2:
    // LastWinsInFirstPlace copies 3 into place 0, and under either rule place 2 is dropped.
    for (size_t run = 0; run < count;) {
        size_t end = run + 1;
        while (end < count && keyOf(size_t(byKey[end])) == keyOf(size_t(byKey[run])))
            ++end;
        if (m_repeatedKey == RepeatedKey::LastWinsInFirstPlace)
            pending[byKey[run]].value = pending[byKey[end - 1]].value;
        for (size_t repeat = run + 1; repeat < end; ++repeat)
            kept[size_t(byKey[repeat])] = false;
        run = end;
    }

    const qint64 first = qint64(m_entries.size());
    std::vector<qint32> placed(count, -1);
    for (size_t at = 0; at < count; ++at) {
        if (!kept[at])
            continue;
        placed[at] = qint32(m_entries.size());
        m_entries.push_back(pending[qsizetype(at)]);
    }
    // m_entries keeps the order of arrival, and this second list gives key order. In the example
    // placed is 0, 1, -1, so 1, 0 is appended when m_entries began empty.
    for (const qint32 at : byKey) {
        if (kept[size_t(at)])
            m_sortedEntries.push_back(placed[size_t(at)]);
    }
    m_pendingEntries.resize(mark.entries);
    return node(PropertyList::Type::Dictionary, first, qint64(m_entries.size()) - first);
}

PropertyList PropertyListBuilder::finish(qint32 root) {
    PropertyList list;
    // The arrays are moved out, so textOf and type have no nodes to look up afterwards.
    list.m_nodes = std::move(m_nodes);
    list.m_elements = std::move(m_elements);
    list.m_entries = std::move(m_entries);
    list.m_sortedEntries = std::move(m_sortedEntries);
    list.m_bytes = std::move(m_bytes);
    list.m_root = root;
    list.m_cost = m_spent;
    return list;
}

} // namespace vantle::platform
