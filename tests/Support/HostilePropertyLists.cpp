/*
 * Builds property lists that are small as files but costly to expand, and measures whether a
 * reader turns them down cheaply. The XML lists are put together as text. The binary ones go
 * through BinaryList: a builder appends objects, collects their offsets in a table whose positions
 * are the object numbers, and lets bytes() add that table and the trailer. Because references are
 * numbers into the table, objects can be shared, named repeatedly or laid over each other.
 * firstAccepted runs a reader over the fixed set of samples and watches the process's peak memory.
 */
#include "Support/HostilePropertyLists.h"

#include <QStringBuilder>
#include <cstdint>
#include <sys/resource.h>
#include <vector>

namespace vantle::test::HostilePropertyLists {

namespace {

// Finds the narrowest of 1, 2, 4 or 8 bytes that holds the value: 255 gives 1, 256 gives 2, 65,536
// gives 4. Stopping at 8 also keeps the shift below 64 bits, where it would be undefined.
int widthFor(uint64_t largest) {
    int width = 1;
    while (width < 8 && (largest >> (8 * width)) != 0)
        width *= 2;
    return width;
}

// Writes the high byte first, as the format wants: 0x1234 in two bytes becomes 0x12, 0x34.
void appendSized(QByteArray& out, uint64_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

// The objects of a "bplist00" file, written by hand so that references may name anything: each
// object is appended once, and the offset table may name one object's bytes many times.
class BinaryList {
public:
    // The reference width goes into containers as they are appended, so the number of objects, or
    // an upper bound for it, must be known before the first one.
    explicit BinaryList(uint64_t objectCount) : m_referenceSize(widthFor(objectCount)) {}

    // Appends an object and answers where it starts.
    qint64 array(const std::vector<uint64_t>& references) { return container(0xA, references); }
    // The format stores all keys and then all values, while the header counts pairs: {1, 1, 2, 2}
    // is a dictionary of two entries.
    qint64 dictionary(const std::vector<uint64_t>& keysThenValues) {
        return container(0xD, keysThenValues, keysThenValues.size() / 2);
    }
    qint64 text(const QByteArray& ascii) {
        const qint64 at = start();
        marker(0x5, uint64_t(ascii.size()));
        m_objects += ascii;
        return at;
    }
    qint64 integer(uint32_t value) {
        const qint64 at = start();
        // 0x12 marks an integer of 2^2 = 4 bytes.
        m_objects.append(char(0x12));
        appendSized(m_objects, value, 4);
        return at;
    }
    // Bytes laid down as they are: objects whose bytes overlap others'.
    qint64 raw(const QByteArray& bytes) {
        const qint64 at = start();
        m_objects += bytes;
        return at;
    }
    int referenceSize() const { return m_referenceSize; }

    QByteArray bytes(const std::vector<qint64>& offsetTable, uint64_t topObject) const {
        QByteArray out = m_objects;
        const qint64 table = out.size();
        // The table starts after the last object, so a width that holds its own offset holds the
        // objects' offsets too.
        const int offsetSize = widthFor(uint64_t(table));
        for (const qint64 offset : offsetTable)
            appendSized(out, uint64_t(offset), offsetSize);
        // The trailer is 32 bytes: six zeros, the two widths, then object count, top object and
        // table offset in eight bytes each. Readers find it by counting back from the end, so
        // nothing may follow it.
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

    // Counts up to 14 fit in the marker's low four bits. The value 15 there says that an integer
    // object with the real count follows: an array of 300 starts 0xAF, 0x11, 0x01, 0x2C.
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

    // SIZE_MAX stands for "as many as there are references", which is right for arrays;
    // dictionaries pass half of that.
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
    // Writes one opening tag fewer than the levels, since the empty element in the middle is the
    // innermost array. Both loops must run equally often for the tags to balance.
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
    // Object n names object n + 1, so three levels give 0 to 1 to 2, with 2 empty.
    for (int level = 0; level + 1 < levels; ++level)
        table.push_back(list.array({uint64_t(level + 1)}));
    table.push_back(list.array({}));
    return list.bytes(table, 0);
}

QByteArray sharedReferences(int levels) {
    BinaryList list{uint64_t(levels) + 1};
    std::vector<qint64> table;
    // With two levels the copied tree has 1 + 2 + 4 = 7 nodes. At 30 levels references are one
    // byte wide, so an array takes three bytes and its table entry one more.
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
    // The integer has number `levels`, right after the arrays: for 3 levels and width 4, object 2
    // names object 3 four times.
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
    // These entries repeat the offset of object 0, adding objects without adding bytes outside the
    // table. The top dictionary refers to 1 and 2 alone, so a reader that follows references from
    // the top does not come across them.
    table.insert(table.end(), size_t(names), dictionary);
    if (keyWithNul) {
        const uint64_t key = table.size();
        // The length is given because the literal contains a NUL, at which a plain C string would
        // end.
        table.push_back(list.text(QByteArray("n\0l", 3)));
        table.push_back(list.dictionary({key, 2}));
    }
    return list.bytes(table, 0);
}

QByteArray sharedLeaf(int references, int length) {
    // The list has two objects, but the larger count widens the references: 30,000 of them take
    // two bytes each, 60,000 bytes in all, beside the string.
    BinaryList list{uint64_t(references) + 2};
    const qint64 array = list.array(std::vector<uint64_t>(size_t(references), 1));
    return list.bytes({array, list.text(QByteArray(length, 'x'))}, 0);
}

namespace {

QByteArray xmlList(const QByteArray& value) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") + value +
           QByteArray("</plist>\n");
}

} // namespace

QByteArray entityReferences(int count) {
    QByteArray text;
    text.reserve(qsizetype(count) * 5);
    for (int at = 0; at < count; ++at)
        text += "&amp;";
    return xmlList(QByteArray("<string>") + text + QByteArray("</string>"));
}

QByteArray collidingKeys(int blocks) {
    QByteArray entries;
    // Each bit of the number picks one block, so the keys are all different: with two blocks, 2
    // gives "AaB@". A hash step of h * 33 + c cannot tell the blocks apart, as 65 * 33 + 97 and 66
    // * 33 + 64 are both 2242.
    for (uint32_t key = 0; key < (1u << blocks); ++key) {
        entries += "<key>";
        for (int block = 0; block < blocks; ++block)
            entries += (key >> block & 1) ? "B@" : "Aa";
        entries += "</key><true/>";
    }
    return xmlList(QByteArray("<dict>") + entries + QByteArray("</dict>"));
}

QByteArray repeatedKey(int count) {
    QByteArray entries;
    entries.reserve(qsizetype(count) * 40);
    for (int at = 0; at < count; ++at)
        entries += QByteArray("<key>k</key><integer>") + QByteArray::number(at) + QByteArray("</integer>");
    return xmlList(QByteArray("<dict>") + entries + QByteArray("</dict>"));
}

QByteArray overlappingDictionaries(int dictionaries, int entries) {
    // With references two bytes wide, a header (0xDF, a two-byte integer follows: 0x11, then the
    // count) reads as two references: 0xDF11 and the count, both made strings.
    constexpr uint64_t kHeaderAsReference = 0xDF11;
    // The highest object number is 57,105, which makes references exactly two bytes wide; the
    // overlap depends on that width.
    BinaryList list{kHeaderAsReference + 1};
    std::vector<uint64_t> named;
    for (int at = 0; at < dictionaries; ++at)
        named.push_back(uint64_t(at) + 2);
    const qint64 root = list.array(named);
    const qint64 key = list.text("k");
    QByteArray run;
    // A dictionary's header is one four-byte block and its entries, two references of two bytes
    // each, cover `entries` blocks more. The last dictionary starts at block dictionaries - 1 and
    // so ends exactly with the run.
    for (int block = 0; block < dictionaries + entries; ++block) {
        run.append(char(0xDF));
        run.append(char(0x11));
        appendSized(run, uint64_t(entries), 2);
    }
    const qint64 headers = list.raw(run);
    // Filling the table with the string makes both numbers read from the headers name a string.
    // For the count to do so, `entries` must lie above dictionaries + 1 and at most at 57,105:
    // 8,000 with 3,000 dictionaries does.
    std::vector<qint64> table(kHeaderAsReference + 1, key);
    table[0] = root;
    for (int at = 0; at < dictionaries; ++at)
        table[size_t(at) + 2] = headers + 4 * at;
    return list.bytes(table, 0);
}

namespace {

// Flags of each record of the deep information list: their keys and values are shared.
constexpr int kFlags = 8;

} // namespace

QByteArray deepInfoPlistXML(int levels, int records) {
    QByteArray out = "<dict><key>CFBundleIdentifier</key><string>com.example.deep</string>"
                     "<key>CFBundleExecutable</key><string>Deep</string><key>Nested</key>";
    // The top dictionary, the array and the records take three of the levels, leaving levels - 3
    // for this loop: 5 levels give two dictionaries here. The closing loop below must have the
    // same bounds.
    for (int level = 1; level < levels - 2; ++level)
        out += QByteArray("<dict><key>level</key><integer>") + QByteArray::number(level) +
               QByteArray("</integer><key>inner</key>");
    out += "<array>";
    for (int record = 0; record < records; ++record) {
        out += QByteArray("<dict><key>index</key><integer>") + QByteArray::number(record) +
               QByteArray("</integer>");
        for (int flag = 0; flag < kFlags; ++flag)
            out += QByteArray("<key>flag") + QByteArray::number(flag) + QByteArray("</key>") +
                   QByteArray((record >> flag & 1) ? "<true/>" : "<false/>");
        out += "</dict>";
    }
    out += "</array>";
    for (int level = 1; level < levels - 2; ++level)
        out += "</dict>";
    return xmlList(out + QByteArray("</dict>"));
}

QByteArray deepInfoPlistBinary(int levels, int records) {
    // Objects in the order a writer that names each key and value once would lay them down.
    const uint64_t count = 20 + uint64_t(levels) * 2 + uint64_t(records) * 2;
    BinaryList list{count};
    std::vector<qint64> table(8);
    enum : uint64_t {
        kTop,
        kIdentifierKey,
        kIdentifier,
        kExecutableKey,
        kExecutable,
        kNestedKey,
        kLevelKey,
        kInnerKey
    };
    table[kIdentifierKey] = list.text("CFBundleIdentifier");
    table[kIdentifier] = list.text("com.example.deep");
    table[kExecutableKey] = list.text("CFBundleExecutable");
    table[kExecutable] = list.text("Deep");
    table[kNestedKey] = list.text("Nested");
    table[kLevelKey] = list.text("level");
    table[kInnerKey] = list.text("inner");
    const uint64_t indexKey = table.size();
    table.push_back(list.text("index"));
    std::vector<uint64_t> flagKeys;
    for (int flag = 0; flag < kFlags; ++flag) {
        flagKeys.push_back(table.size());
        table.push_back(list.text(QByteArray("flag") + QByteArray::number(flag)));
    }
    const uint64_t no = table.size();
    // The one-byte objects 0x08 and 0x09 are false and true; the records share this single pair.
    table.push_back(list.raw(QByteArray(1, char(0x08))));
    const uint64_t yes = table.size();
    table.push_back(list.raw(QByteArray(1, char(0x09))));
    std::vector<uint64_t> recordObjects;
    for (int record = 0; record < records; ++record) {
        const uint64_t index = table.size();
        table.push_back(list.integer(uint32_t(record)));
        std::vector<uint64_t> references{indexKey};
        // Nine keys come first and then nine values in the same order, index before flags. Record
        // 5 has flags 0 and 2 set.
        references.insert(references.end(), flagKeys.begin(), flagKeys.end());
        references.push_back(index);
        for (int flag = 0; flag < kFlags; ++flag)
            references.push_back((record >> flag & 1) ? yes : no);
        recordObjects.push_back(table.size());
        table.push_back(list.dictionary(references));
    }
    uint64_t inner = table.size();
    table.push_back(list.array(recordObjects));
    // Works from the innermost level outwards, because a dictionary needs the number of the object
    // it contains. Afterwards `inner` is the level 1 dictionary, or the array itself when there
    // are no levels between.
    for (int level = levels - 3; level >= 1; --level) {
        const uint64_t number = table.size();
        table.push_back(list.integer(uint32_t(level)));
        const uint64_t dictionary = table.size();
        table.push_back(list.dictionary({kLevelKey, kInnerKey, number, inner}));
        inner = dictionary;
    }
    // Written last, since it names `inner`, yet still object 0: the table decides the numbering,
    // not the order of the bytes.
    table[kTop] =
        list.dictionary({kIdentifierKey, kExecutableKey, kNestedKey, kIdentifier, kExecutable, inner});
    return list.bytes(table, kTop);
}

std::vector<Sample> refusedByEveryReader() {
    return {{"200,000 nested arrays in XML", nestedXML(200000)},
            {"200,000 nested arrays in binary form", nestedBinary(200000)},
            {"30 levels of shared references", sharedReferences(30)},
            {"a 32 KiB string named 30,000 times", sharedLeaf(30000, 32 << 10)},
            {"3,000 dictionaries inside each other's keys", overlappingDictionaries(3000, 8000)}};
}

int firstAccepted(const std::function<bool(const QByteArray&)>& refused) {
    const auto peakKilobytes = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        // On Linux this is in kilobytes and is a high-water mark that does not fall, so a
        // difference shows how far a call pushed the peak up.
        return usage.ru_maxrss;
    };
    // Built before the first measurement, so that the samples' own bytes are not charged to the
    // reader.
    const std::vector<Sample> samples = refusedByEveryReader();
    for (size_t index = 0; index < samples.size(); ++index) {
        const long before = peakKilobytes();
        // The reader has to run before the second measurement, which the order of the two
        // conditions ensures. A result of 3 means the sample at index 2.
        if (!refused(samples[index].bytes) || peakKilobytes() - before > 32 * 1024)
            return int(index) + 1;
    }
    return 0;
}

} // namespace vantle::test::HostilePropertyLists
