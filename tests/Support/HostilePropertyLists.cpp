#include "Support/HostilePropertyLists.h"

#include <cstdint>
#include <sys/resource.h>
#include <vector>

namespace vantle::test::HostilePropertyLists {

namespace {

int widthFor(uint64_t largest) {
    int width = 1;
    while (width < 8 && (largest >> (8 * width)) != 0)
        width *= 2;
    return width;
}

void appendSized(QByteArray& out, uint64_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

// The objects of a "bplist00" file, written by hand so that references may name anything: each
// object is appended once, and the offset table may name one object's bytes many times.
class BinaryList {
public:
    explicit BinaryList(uint64_t objectCount) : m_referenceSize(widthFor(objectCount)) {}

    // Appends an object and answers where it starts.
    qint64 array(const std::vector<uint64_t>& references) { return container(0xA, references); }
    qint64 dictionary(const std::vector<uint64_t>& keysThenValues) {
        return container(0xD, keysThenValues, keysThenValues.size() / 2);
    }
    qint64 text(const QByteArray& ascii) {
        const qint64 at = start();
        marker(0x5, uint64_t(ascii.size()));
        m_objects += ascii;
        return at;
    }
    qint64 integer(uint8_t value) {
        const qint64 at = start();
        m_objects.append(char(0x10));
        m_objects.append(char(value));
        return at;
    }

    QByteArray bytes(const std::vector<qint64>& offsetTable, uint64_t topObject) const {
        QByteArray out = m_objects;
        const qint64 table = out.size();
        const int offsetSize = widthFor(uint64_t(table));
        for (const qint64 offset : offsetTable)
            appendSized(out, uint64_t(offset), offsetSize);
        out.append(6, '\0');
        out.append(char(offsetSize));
        out.append(char(m_referenceSize));
        appendSized(out, offsetTable.size(), 8);
        appendSized(out, topObject, 8);
        appendSized(out, uint64_t(table), 8);
        return out;
    }

private:
    qint64 start() const { return m_objects.size(); }

    void marker(int type, uint64_t count) {
        if (count < 15) {
            m_objects.append(char(type << 4 | int(count)));
            return;
        }
        m_objects.append(char(type << 4 | 0xF));
        const int width = widthFor(count);
        m_objects.append(char(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
        appendSized(m_objects, count, width);
    }

    qint64 container(int type, const std::vector<uint64_t>& references, size_t count = SIZE_MAX) {
        const qint64 at = start();
        marker(type, count == SIZE_MAX ? references.size() : count);
        for (const uint64_t reference : references)
            appendSized(m_objects, reference, m_referenceSize);
        return at;
    }

    QByteArray m_objects{"bplist00"};
    int m_referenceSize;
};

} // namespace

QByteArray nestedXML(int levels) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    out.reserve(out.size() + 16 * qsizetype(levels) + 16);
    for (int level = 1; level < levels; ++level)
        out += "<array>";
    out += "<array/>";
    for (int level = 1; level < levels; ++level)
        out += "</array>";
    out += "</plist>\n";
    return out;
}

QByteArray nestedBinary(int levels) {
    BinaryList list{uint64_t(levels)};
    std::vector<qint64> table;
    for (int level = 0; level + 1 < levels; ++level)
        table.push_back(list.array({uint64_t(level + 1)}));
    table.push_back(list.array({}));
    return list.bytes(table, 0);
}

QByteArray sharedReferences(int levels) {
    BinaryList list{uint64_t(levels) + 1};
    std::vector<qint64> table;
    for (int level = 0; level < levels; ++level)
        table.push_back(list.array({uint64_t(level + 1), uint64_t(level + 1)}));
    table.push_back(list.integer(1));
    return list.bytes(table, 0);
}

QByteArray wideAtDepth(int levels, int width) {
    BinaryList list{uint64_t(levels) + 1};
    std::vector<qint64> table;
    for (int level = 0; level + 1 < levels; ++level)
        table.push_back(list.array({uint64_t(level + 1)}));
    table.push_back(list.array(std::vector<uint64_t>(size_t(width), uint64_t(levels))));
    table.push_back(list.integer(1));
    return list.bytes(table, 0);
}

QByteArray dictionaryNamedManyTimes(int names, int entries, bool keyWithNul) {
    BinaryList list{uint64_t(names) + 6};
    std::vector<uint64_t> references(size_t(entries), 1); // the keys, all "k"
    references.resize(size_t(entries) * 2, 2);            // the values, all "v"
    const qint64 dictionary = list.dictionary(references);
    std::vector<qint64> table{dictionary, list.text("k"), list.text("v")};
    table.insert(table.end(), size_t(names), dictionary);
    if (keyWithNul) {
        const uint64_t key = table.size();
        table.push_back(list.text(QByteArray("n\0l", 3)));
        table.push_back(list.dictionary({key, 2}));
    }
    return list.bytes(table, 0);
}

std::vector<Sample> refusedByEveryReader() {
    return {{"200,000 nested arrays in XML", nestedXML(200000)},
            {"200,000 nested arrays in binary form", nestedBinary(200000)},
            {"30 levels of shared references", sharedReferences(30)}};
}

int firstAccepted(const std::function<bool(const QByteArray&)>& refused) {
    const auto peakKilobytes = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    const std::vector<Sample> samples = refusedByEveryReader();
    for (size_t index = 0; index < samples.size(); ++index) {
        const long before = peakKilobytes();
        if (!refused(samples[index].bytes) || peakKilobytes() - before > 32 * 1024)
            return int(index) + 1;
    }
    return 0;
}

} // namespace vantle::test::HostilePropertyLists
