#include "LibplistScreen.h"

#include "Platform/BinaryPropertyList.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace vantle::fuzz::LibplistScreen {

using platform::BinaryPropertyList;

namespace {

bool isContainer(uint8_t type) {
    return type == BinaryPropertyList::kArrayType || type == BinaryPropertyList::kSetType ||
           type == BinaryPropertyList::kDictionaryType;
}

// What libplist makes of one object with everything it names: its nodes, the sum of their
// depths below it (each counted from 1) and the containers on its longest path.
struct Expansion {
    qint64 nodes = 1;
    qint64 levels = 1;
    int nesting = 0;
};

// libplist copies an object once for every reference to it, so the expansion is measured the
// way libplist walks it, but each container's measure is worked out once (by where it starts,
// as offset-table entries may share bytes) and reused: linear in the file however large the
// expansion.
class BinaryExpansion {
public:
    explicit BinaryExpansion(QByteArrayView bytes) : m_list(bytes) {
        m_nodeBudget = qint64(bytes.size()) + kNodesBeyondSize;
        m_levelBudget = m_nodeBudget * kLevelsPerNode;
    }

    bool withinLimits() {
        if (!m_list.open())
            return false;
        const std::optional<qint64> top = m_list.objectOffset(m_list.topObject());
        if (!top)
            return false;
        const std::optional<uint8_t> type = m_list.type(*top);
        if (!type || !isContainer(*type))
            return true;
        return push(*top) && walk();
    }

private:
    struct Frame {
        qint64 offset = 0;
        qint64 references = 0; // where the object's references start
        uint64_t count = 0;    // how many references it holds
        uint64_t next = 0;
        Expansion expansion;
    };

    bool push(qint64 offset) {
        if (qsizetype(m_path.size()) >= kDeepestNesting)
            return false;
        const auto contents = m_list.contents(offset);
        if (!contents)
            return false;
        uint64_t count = contents->first;
        if (m_list.type(offset) == BinaryPropertyList::kDictionaryType) {
            if (count > uint64_t(m_list.size()))
                return false;
            count *= 2; // the keys, then the values
        }
        if (count > uint64_t(m_list.size()) ||
            contents->second + qint64(count) * m_list.referenceSize() > m_list.size())
            return false;
        m_path.push_back({offset, contents->second, count, 0, Expansion{1, 1, 1}});
        m_measured.emplace(offset, std::nullopt);
        return true;
    }

    // Adds what one reference brings to the container on top of the path; false past a cap.
    bool add(const Expansion& child) {
        Frame& frame = m_path.back();
        frame.expansion.nodes += child.nodes;
        frame.expansion.levels += child.levels + child.nodes;
        frame.expansion.nesting = std::max(frame.expansion.nesting, child.nesting + 1);
        return frame.expansion.nodes <= m_nodeBudget && frame.expansion.levels <= m_levelBudget &&
               frame.expansion.nesting + qsizetype(m_path.size()) - 1 <= kDeepestNesting;
    }

    bool walk() {
        while (!m_path.empty()) {
            Frame& frame = m_path.back();
            if (frame.next == frame.count) {
                const Frame done = frame;
                m_path.pop_back();
                m_measured[done.offset] = done.expansion;
                if (!m_path.empty() && !add(done.expansion))
                    return false;
                continue;
            }
            const std::optional<uint64_t> reference =
                m_list.reference(frame.references + qint64(frame.next) * m_list.referenceSize());
            ++frame.next;
            const std::optional<qint64> offset = reference ? m_list.objectOffset(*reference) : std::nullopt;
            const std::optional<uint8_t> type = offset ? m_list.type(*offset) : std::nullopt;
            if (!type)
                return false;
            if (!isContainer(*type)) {
                if (!add(Expansion{}))
                    return false;
                continue;
            }
            const auto measured = m_measured.find(*offset);
            if (measured == m_measured.end()) {
                if (!push(*offset))
                    return false;
            } else if (!measured->second) {
                return false; // a container inside itself
            } else if (!add(*measured->second)) {
                return false;
            }
        }
        return true;
    }

    BinaryPropertyList m_list;
    qint64 m_nodeBudget = 0;
    qint64 m_levelBudget = 0;
    std::vector<Frame> m_path;
    std::unordered_map<qint64, std::optional<Expansion>> m_measured;
};

// Follows libplist's own reading of XML: comments, CDATA sections, processing instructions and
// the document type are passed over as it passes them (quoted text inside a tag, an
// instruction or the document type included), and only "dict" and "array" elements make
// containers. Bytes it would stop at are refused here too.
class XMLNesting {
public:
    explicit XMLNesting(QByteArrayView bytes) : m_bytes(bytes) {}

    bool withinLimits() {
        int depth = 0;
        for (;;) {
            m_at = indexOf('<', m_at);
            if (m_at < 0)
                return true;
            ++m_at;
            // Each end is looked for after the whole opener, as libplist looks ("<!-->" opens a
            // comment and does not close it); an instruction's "?" may be its end's too.
            const QByteArrayView rest = m_bytes.sliced(m_at);
            bool passed = true;
            if (rest.startsWith("?")) {
                passed = skipPast("?>", true);
            } else if (rest.startsWith("!--")) {
                m_at += 3;
                passed = skipPast("-->", false);
            } else if (rest.startsWith("![CDATA[")) {
                m_at += 8;
                passed = skipPast("]]>", false);
            } else if (rest.startsWith("!DOCTYPE")) {
                m_at += 8;
                passed = skipDocumentType();
            } else if (rest.startsWith("!")) {
                return false;
            } else {
                const std::optional<Tag> tag = readTag();
                if (!tag)
                    return false;
                if (tag->name == "/dict" || tag->name == "/array") {
                    depth = std::max(0, depth - 1);
                } else if (tag->name == "dict" || tag->name == "array") {
                    if (depth + 1 > kDeepestNesting)
                        return false;
                    if (!tag->empty)
                        ++depth;
                }
            }
            if (!passed)
                return false;
        }
    }

private:
    struct Tag {
        QByteArrayView name;
        bool empty = false;
    };

    qsizetype indexOf(char c, qsizetype from) const {
        const qsizetype at = from < m_bytes.size() ? m_bytes.sliced(from).indexOf(c) : -1;
        return at < 0 ? -1 : from + at;
    }

    // Moves m_at to the first byte of `stops` at or after it, past text in double quotes when
    // asked; false when the bytes end first.
    bool findAny(QByteArrayView stops, bool quotes) {
        while (m_at < m_bytes.size()) {
            const char c = m_bytes[m_at];
            if (quotes && c == '"') {
                m_at = indexOf('"', m_at + 1);
                if (m_at < 0)
                    return false;
            } else if (stops.contains(c)) {
                return true;
            }
            ++m_at;
        }
        return false;
    }

    bool skipPast(QByteArrayView end, bool quotes) {
        while (m_at < m_bytes.size()) {
            if (m_bytes.sliced(m_at).startsWith(end)) {
                m_at += end.size();
                return true;
            }
            if (quotes && m_bytes[m_at] == '"') {
                m_at = indexOf('"', m_at + 1);
                if (m_at < 0)
                    return false;
            }
            ++m_at;
        }
        return false;
    }

    bool skipDocumentType() {
        if (!findAny("[>", true))
            return false;
        if (m_bytes[m_at] == '>') {
            ++m_at;
            return true;
        }
        return skipPast("]>", true);
    }

    // The tag's name as libplist compares it: up to white space or a bracket, a '/' that ends
    // an empty element left out, and cut at a NUL (libplist copies it as a C string).
    std::optional<Tag> readTag() {
        const qsizetype start = m_at;
        if (!findAny(" \r\n\t<>", false))
            return std::nullopt;
        Tag tag{m_bytes.sliced(start, m_at - start)};
        if (m_bytes[m_at] != '>' && !findAny("<>", true))
            return std::nullopt;
        if (m_bytes[m_at] != '>')
            return std::nullopt;
        if (m_bytes[m_at - 1] == '/') {
            tag.empty = true;
            const qsizetype slash = m_at - 1 - start;
            if (slash < tag.name.size())
                tag.name = tag.name.first(slash);
        }
        if (const qsizetype nul = tag.name.indexOf('\0'); nul >= 0)
            tag.name = tag.name.first(nul);
        ++m_at;
        return tag;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

} // namespace

bool allow(QByteArrayView bytes) {
    if (BinaryPropertyList::isBinary(bytes))
        return BinaryExpansion(bytes).withinLimits();
    return XMLNesting(bytes).withinLimits();
}

} // namespace vantle::fuzz::LibplistScreen
