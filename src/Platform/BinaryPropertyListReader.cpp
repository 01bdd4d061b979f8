/*
 * Turns the object graph of a binary property list into a PropertyList, using an explicit stack in
 * place of recursion. follow() resolves one reference: scalars go to the builder at once, while a
 * container is pushed on the stack for walk() to work through. give() passes each finished value
 * to the container waiting for it. Finished objects are remembered by byte offset together with
 * what they cost, so a repeated reference reuses the node but pays the full price again.
 */
#include "Platform/BinaryPropertyListReader.h"

#include "Platform/BinaryPropertyList.h"
#include "Platform/PropertyListBuilder.h"

#include <QHash>
#include <bit>
#include <cstring>
#include <vector>

namespace vantle::platform::BinaryPropertyListReader {

namespace {

using Type = PropertyList::Type;
using Refusal = PropertyList::Refusal;

constexpr uint8_t kSimpleType = 0x0;
constexpr uint8_t kIntegerType = 0x1;
constexpr uint8_t kRealType = 0x2;
constexpr uint8_t kDateType = 0x3;
constexpr uint8_t kDataType = 0x4;
constexpr uint8_t kUIDType = 0x8;
constexpr uint8_t kFalse = 0x08;
constexpr uint8_t kTrue = 0x09;

// Holds eight bytes at most; with longer input the leading bytes would be shifted out, so callers
// cut sixteen-byte values to their last eight first.
quint64 bigEndian(QByteArrayView bytes) {
    quint64 value = 0;
    for (const char byte : bytes)
        value = value << 8 | uint8_t(byte);
    return value;
}

// UTF-16 (big-endian) as UTF-8, the way lists have always been read here: a leading surrogate
// waits for the next trailing one, whatever comes between (a second leading one is passed over);
// a trailing surrogate with none waiting is left out.
QByteArray utf8Of(QByteArrayView units) {
    QByteArray out;
    // Enough for the worst case: one two-byte unit becomes at most three UTF-8 bytes, and a
    // surrogate pair goes from four bytes to four.
    out.reserve(units.size() * 3 / 2);
    const auto append = [&](char32_t code) {
        if (code < 0x80) {
            out.append(char(code));
        } else if (code < 0x800) {
            out.append(char(0xC0 | code >> 6));
            out.append(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.append(char(0xE0 | code >> 12));
            out.append(char(0x80 | (code >> 6 & 0x3F)));
            out.append(char(0x80 | (code & 0x3F)));
        } else {
            out.append(char(0xF0 | code >> 18));
            out.append(char(0x80 | (code >> 12 & 0x3F)));
            out.append(char(0x80 | (code >> 6 & 0x3F)));
            out.append(char(0x80 | (code & 0x3F)));
        }
    };
    std::optional<char32_t> waiting;
    for (qsizetype at = 0; at + 1 < units.size(); at += 2) {
        const char32_t unit = char32_t(uint8_t(units[at]) << 8 | uint8_t(units[at + 1]));
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // For the pair D83D DE00, the first unit leaves 0x10000 + 0xF400 = 0x1F400 waiting,
            // and the second adds 0x200 to give 0x1F600. A leading surrogate still waiting at the
            // end of the text produces nothing.
            if (!waiting)
                waiting = 0x10000 + ((unit & 0x3FF) << 10);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (waiting)
                append(*waiting + (unit & 0x3FF));
            waiting.reset();
        } else {
            append(unit);
        }
    }
    return out;
}

// Good for one read() only, since the builder, the known objects and the stack all carry state
// from it. It holds views, so the caller's bytes must outlive it.
class Reader {
public:
    Reader(QByteArrayView bytes, PropertyListBuilder::Caps caps)
        : m_bytes(bytes), m_list(bytes), m_builder(caps, PropertyListBuilder::RepeatedKey::FirstWins) {}

    PropertyList read() {
        if (!m_list.open())
            return PropertyList(Refusal::NotAPropertyList);
        qint32 root = -1;
        Step step = follow(m_list.topObject(), root);
        // A scalar top object is Done already and skips this; for a container, walk() runs until
        // the whole tree is read or something fails.
        while (step == Step::Opened) {
            step = walk(root);
        }
        // Both kinds of failure arrive as the same Step, so the builder is asked whether the
        // budget was the cause; if it was not, the bytes were malformed.
        if (step == Step::Failed)
            return PropertyList(m_builder.withinCaps() ? Refusal::NotAPropertyList : Refusal::TooCostly);
        return m_builder.finish(root);
    }

private:
    // Opened means a new frame is on top of m_path and the node is not known yet.
    enum class Step { Done, Opened, Failed };

    struct Known {
        qint32 node = -1; // -1 while its container is still being read
        qint64 cost = 0;
    };

    // A container being read. Its references lie in one block starting at `references`; a
    // dictionary has all its key references first, then all its value references.
    struct Frame {
        qint64 offset = 0;
        qint64 references = 0;
        uint64_t count = 0; // elements, or entries of a dictionary
        uint64_t next = 0;
        bool dictionary = false;
        // What the builder had spent before this container, so that its recorded cost covers
        // everything nested in it.
        qint64 spentBefore = 0;
        // Set once the key is read and held until give() files the value, even while that value is
        // itself a container being read.
        std::optional<PropertyListBuilder::Text> key;
    };

    // Follows one reference: a value already read (charged again), a scalar or text read now
    // (Done, `node` set), or a container opened on the stack (Opened).
    Step follow(uint64_t reference, qint32& node) {
        const std::optional<qint64> offset = m_list.objectOffset(reference);
        // objectOffset() only promises a place inside the file; an object must also start before
        // the offset table. This keeps the marker read below in range.
        if (!offset || *offset >= m_list.table())
            return Step::Failed;
        // A node of -1 marks a container still on the stack, so meeting it again means it contains
        // itself. Charging the full cost again stops small files that unfold hugely: thirty nested
        // arrays, each naming the next twice, stand for about 2^30 values.
        if (const auto known = m_known.constFind(*offset); known != m_known.cend()) {
            if (known->node < 0 || !m_builder.chargeAgain(known->cost))
                return Step::Failed;
            node = known->node;
            return Step::Done;
        }
        const qint64 spentBefore = m_builder.spent();
        const uint8_t marker = uint8_t(m_bytes[*offset]);
        const uint8_t type = marker >> 4;
        if (type == BinaryPropertyList::kArrayType || type == BinaryPropertyList::kSetType ||
            type == BinaryPropertyList::kDictionaryType)
            return open(*offset, type == BinaryPropertyList::kDictionaryType, spentBefore) ? Step::Opened
                                                                                           : Step::Failed;
        node = scalar(*offset, marker);
        if (node < 0)
            return Step::Failed;
        m_known.insert(*offset, {node, m_builder.spent() - spentBefore});
        return Step::Done;
    }

    // The bytes of an object at `from`, when they lie before the offset table.
    std::optional<QByteArrayView> objectBytes(qint64 from, uint64_t length) const {
        // Comparing length with the table first makes the cast safe and keeps the subtraction from
        // going negative. With the table at 100, a 20-byte object may start at 80 at the latest.
        if (length > uint64_t(m_list.table()) || from > m_list.table() - qint64(length))
            return std::nullopt;
        return m_bytes.sliced(from, qint64(length));
    }

    qint32 scalar(qint64 offset, uint8_t marker) {
        const uint8_t type = marker >> 4;
        const uint8_t low = marker & 0xF;
        switch (type) {
        case kSimpleType:
            if (marker != kFalse && marker != kTrue)
                return -1;
            return m_builder.scalar(Type::Boolean, marker == kTrue ? 1 : 0);
        case kIntegerType: {
            if (low > 4)
                return -1;
            const std::optional<QByteArrayView> bytes = objectBytes(offset + 1, 1u << low);
            // Sixteen bytes: the low 64 bits.
            return bytes ? m_builder.scalar(Type::Integer,
                                            bigEndian(bytes->last(std::min<qsizetype>(8, bytes->size()))))
                         : -1;
        }
        case kRealType:
        case kDateType: {
            // Reals take four or eight bytes, dates eight only.
            if ((type == kRealType && low != 2 && low != 3) || (type == kDateType && low != 3))
                return -1;
            const std::optional<QByteArrayView> bytes = objectBytes(offset + 1, 1u << low);
            if (!bytes)
                return -1;
            // A four-byte real is widened, so the builder gets the bits of a double either way:
            // 3F800000 (1.0) is passed on as 3FF0000000000000.
            const quint64 bits = bigEndian(*bytes);
            const double value =
                low == 2 ? double(std::bit_cast<float>(uint32_t(bits))) : std::bit_cast<double>(bits);
            return m_builder.scalar(type == kRealType ? Type::Real : Type::Date,
                                    std::bit_cast<quint64>(value));
        }
        case kUIDType: {
            // Here the low half is the byte length minus one: marker 0x80 has one byte and 0x83
            // four.
            const std::optional<QByteArrayView> bytes = objectBytes(offset + 1, low + 1u);
            return bytes ? m_builder.scalar(Type::UID,
                                            bigEndian(bytes->last(std::min<qsizetype>(8, bytes->size()))))
                         : -1;
        }
        case kDataType:
        case BinaryPropertyList::kASCIIStringType:
        case BinaryPropertyList::kUTF16StringType: {
            const auto contents = m_list.contents(offset);
            const int unit = type == BinaryPropertyList::kUTF16StringType ? 2 : 1;
            // Capping the count at the file size keeps the multiplication by `unit` below from
            // overflowing.
            if (!contents || contents->first > uint64_t(m_bytes.size()))
                return -1;
            const std::optional<QByteArrayView> bytes = objectBytes(contents->second, contents->first * unit);
            if (!bytes)
                return -1;
            if (type == kDataType)
                return m_builder.bytes(Type::Data, *bytes);
            // The converted text is a temporary that lives until this statement ends, so its view
            // is valid only during the builder call.
            return m_builder.bytes(Type::String, unit == 2 ? QByteArrayView(utf8Of(*bytes)) : *bytes);
        }
        default:
            return -1;
        }
    }

    bool open(qint64 offset, bool dictionary, qint64 spentBefore) {
        const auto contents = m_list.contents(offset);
        if (!contents || contents->first > uint64_t(m_bytes.size()))
            return false;
        const uint64_t references = contents->first * (dictionary ? 2 : 1);
        // Checks the whole block of references at once, which is what lets referenceAt()
        // dereference without a test.
        if (!objectBytes(contents->second, references * uint64_t(m_list.referenceSize())))
            return false;
        if (!m_builder.open())
            return false;
        // Entered with node -1 before any child is read, so a reference back to this container is
        // recognised as a cycle.
        m_known.insert(offset, {});
        m_path.push_back(
            {offset, contents->second, contents->first, 0, dictionary, spentBefore, std::nullopt});
        return true;
    }

    uint64_t referenceAt(const Frame& frame, uint64_t index) const {
        return *m_list.reference(frame.references + qint64(index) * m_list.referenceSize());
    }

    // Reads on until the container on top of the stack is complete and given to the one below
    // it (or becomes the root); Failed on anything that cannot be read or past the budget.
    Step walk(qint32& root) {
        while (!m_path.empty()) {
            Frame& frame = m_path.back();
            if (frame.next == frame.count) {
                // Copied because pop_back() destroys the frame that `frame` refers to.
                const Frame done = frame;
                m_path.pop_back();
                const qint32 node = done.dictionary ? m_builder.closeDictionary() : m_builder.closeArray();
                if (node < 0)
                    return Step::Failed;
                // Replaces the -1 placeholder, so later references can share the finished node.
                m_known[done.offset] = {node, m_builder.spent() - done.spentBefore};
                if (m_path.empty()) {
                    root = node;
                    return Step::Done;
                }
                if (!give(m_path.back(), node))
                    return Step::Failed;
                continue;
            }
            if (frame.dictionary && !frame.key) {
                qint32 key = -1;
                // Keys must be strings; a container used as a key comes back as Opened and is
                // refused here.
                if (follow(referenceAt(frame, frame.next), key) != Step::Done ||
                    m_builder.type(key) != Type::String)
                    return Step::Failed;
                frame.key = m_builder.textOf(key);
            }
            qint32 node = -1;
            // In a dictionary of three entries, key reference 1 pairs with value reference 3 + 1 =
            // 4.
            const Step step =
                follow(referenceAt(frame, frame.dictionary ? frame.count + frame.next : frame.next), node);
            if (step == Step::Failed)
                return Step::Failed;
            // After Opened, the push may have moved the frames, so `frame` is not touched again;
            // the next turn starts on the new container. Its parent advances only when give()
            // receives the finished node.
            if (step == Step::Done && !give(m_path.back(), node))
                return Step::Failed;
        }
        return Step::Done;
    }

    // Hands a finished value to the container that named it.
    bool give(Frame& frame, qint32 node) {
        ++frame.next;
        if (!frame.dictionary)
            return m_builder.element(node);
        const PropertyListBuilder::Text key = *frame.key;
        frame.key.reset();
        return m_builder.entry(key, node);
    }

    QByteArrayView m_bytes;
    BinaryPropertyList m_list;
    PropertyListBuilder m_builder;
    // Objects read so far, by where their bytes start.
    QHash<qint64, Known> m_known;
    std::vector<Frame> m_path;
};

} // namespace

PropertyList read(QByteArrayView bytes, PropertyListBuilder::Caps caps) {
    return Reader(bytes, caps).read();
}

} // namespace vantle::platform::BinaryPropertyListReader
