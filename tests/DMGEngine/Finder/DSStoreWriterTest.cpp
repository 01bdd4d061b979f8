/*
 * Checks the bytes that DSStoreWriter::data() produces, partly at fixed file positions and partly
 * by reading them back with DSStoreReader. Records gathered through set and setIconLocation stay
 * in the order they were set; data() sorts them for the file and leaves the writer as it was. The
 * file is 8196 bytes long wherever its size is checked, with the records in one leaf of 4096 bytes
 * at position 4100, so a record's fields are found by adding to that position.
 */
#include "DMGEngine/Finder/DSStoreWriter.h"

#include "DMGEngine/Finder/DSStoreReader.h"
#include "ExpectedBytes.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace vantle::finder {
namespace {

using test::be32;
using test::hex;
using test::utf16;

using Value = DSStoreWriter::Value;

// True for an empty range too, so a slice past the end of the file would pass. The callers assert
// the size of 8196 bytes before they use it.
bool allZero(const QByteArray& bytes) {
    return bytes.count('\0') == bytes.size();
}

// The allocator's free lists after the writer's four allocations: one block of 2^n at offset
// 2^n for n from 6 to 10 and from 13 to 30, every other list empty.
QByteArray expectedFreeLists() {
    // Widths 5, 11 and 12 are absent because the four allocations use them up, and 31 because the
    // whole region was split. Each list is a count followed by its offsets: 32 counts and 23
    // offsets give 220 bytes.
    QByteArray out;
    for (std::uint32_t n = 0; n < 32; ++n) {
        if ((n >= 6 && n <= 10) || (n >= 13 && n <= 30))
            out.append(be32(1)).append(be32(1u << n));
        else
            out.append(be32(0));
    }
    return out;
}

TEST(DSStoreWriterTest, FileMatchesTheFixedLayoutAtEveryPosition) {
    DSStoreWriter writer;
    writer.set(QStringLiteral("."), QStringLiteral("vSrn"), Value::longValue(1));
    writer.setIconLocation(QStringLiteral("App.app"), 170, 190);
    const QByteArray file = writer.data();
    ASSERT_EQ(file.size(), 8196);

    const QByteArray firstRecord = be32(1) + utf16(QStringLiteral(".")) + "vSrnlong" + be32(1);
    // The blob's 16 bytes are x, y and eight fixed bytes. The records take 18 and 46 bytes, so the
    // leaf takes 8 + 64 = 72.
    const QByteArray secondRecord = be32(7) + utf16(QStringLiteral("App.app")) + "Ilocblob" + be32(16) +
                                    be32(170) + be32(190) + hex("ffffffffffff0000");
    const QByteArray leaf = be32(0) + be32(2) + firstRecord + secondRecord;

    // The address table at 2060 ties these together: 0x80b is the info block, 2^11 bytes at offset
    // 2048; 0x25 the master, 2^5 bytes at 32, so file position 36; 0x100c the leaf, 2^12 bytes at
    // 4096, so position 4100. DSDB names block 1, the master, which names block 2 as the root.
    const std::vector<std::pair<qsizetype, QByteArray>> positions = {
        {0, hex("00000001")},
        {4, QByteArray("Bud1")},
        {8, hex("00000800")},
        {12, hex("00000800")},
        {16, hex("00000800")},
        {20, hex("0000100c000000870000200b00000000")},
        {36, hex("00000002") + hex("00000000") + be32(2) + hex("00000001") + hex("00001000")},
        {2052, hex("00000003") + hex("00000000")},
        {2060, hex("0000080b") + hex("00000025") + hex("0000100c")},
        {3084, hex("00000001")},
        {3088, hex("04") + "DSDB" + hex("00000001")},
        {3097, expectedFreeLists()},
        {4100, leaf},
    };
    for (const auto& [position, bytes] : positions)
        EXPECT_EQ(file.mid(position, bytes.size()).toHex(), bytes.toHex()) << "at file position " << position;

    // These runs fill the gaps between the positions above, so every byte of the file is checked:
    // 36 + 20 = 56, 2060 + 12 = 2072, 3097 + 220 = 3317 and 3317 + 783 = 4100.
    const std::vector<std::pair<qsizetype, qsizetype>> zeroRuns = {
        {56, 1996},                               // rest of the master block and unused space
        {2072, 1012},                             // the address table padded to 256 entries
        {3317, 783},                              // after the info block
        {4100 + leaf.size(), 4096 - leaf.size()}, // the rest of the leaf
    };
    for (const auto& [position, length] : zeroRuns)
        EXPECT_TRUE(allZero(file.mid(position, length))) << "at file position " << position;
    EXPECT_EQ(expectedFreeLists().size(), 220);
}

TEST(DSStoreWriterTest, EmptyWriterGivesAnEmptyLeafThatReadsBackEmpty) {
    const QByteArray file = DSStoreWriter().data();
    ASSERT_EQ(file.size(), 8196);
    EXPECT_EQ(file.mid(44, 4), be32(0)); // master record count
    // An empty leaf is a zero first word and a zero record count, so all 4096 bytes are zero.
    EXPECT_TRUE(allZero(file.mid(4100, 4096)));
    EXPECT_TRUE(DSStoreReader::records(file).empty());
}

TEST(DSStoreWriterTest, DataIsRepeatableAndLeavesTheWriterAlone) {
    DSStoreWriter writer;
    // b is set before a, so sorting the stored records in place would make the writer differ from
    // its copy.
    writer.set(QStringLiteral("b"), QStringLiteral("Iloc"), Value::blob("x"));
    writer.set(QStringLiteral("a"), QStringLiteral("Iloc"), Value::blob("y"));
    const DSStoreWriter before = writer;
    EXPECT_EQ(writer.data(), writer.data());
    EXPECT_EQ(writer, before);
}

TEST(DSStoreWriterTest, EveryValueKindRoundTripsThroughTheReader) {
    DSStoreWriter writer;
    writer.set(QStringLiteral("a"), QStringLiteral("lng1"), Value::longValue(0xDEADBEEF));
    // shor is stored in four bytes, as the expected 00000007 shows. The codes are set out of order
    // here, while the expected list has them sorted.
    writer.set(QStringLiteral("a"), QStringLiteral("shr1"), Value::shor(7));
    writer.set(QStringLiteral("a"), QStringLiteral("bol1"), Value::boolean(true));
    writer.set(QStringLiteral("a"), QStringLiteral("bol2"), Value::boolean(false));
    writer.set(QStringLiteral("a"), QStringLiteral("blb1"), Value::blob(hex("00ff10")));
    writer.set(QStringLiteral("a"), QStringLiteral("typ1"), Value::type(QStringLiteral("icnv")));
    writer.set(QStringLiteral("a"), QStringLiteral("ust1"), Value::ustr(QStringLiteral("Grüße 😀")));
    writer.set(QStringLiteral("Ünïcødé 😀"), QStringLiteral("Iloc"), Value::blob({}));

    using Record = DSStoreReader::Record;
    const std::vector<Record> expected = {
        {"a", "blb1", "blob", hex("00ff10")},
        {"a", "bol1", "bool", hex("01")},
        {"a", "bol2", "bool", hex("00")},
        {"a", "lng1", "long", hex("deadbeef")},
        {"a", "shr1", "shor", hex("00000007")},
        {"a", "typ1", "type", "icnv"},
        {"a", "ust1", "ustr", utf16(QStringLiteral("Grüße 😀"))},
        {QStringLiteral("Ünïcødé 😀"), "Iloc", "blob", {}},
    };
    EXPECT_EQ(DSStoreReader::records(writer.data()), expected);
}

TEST(DSStoreWriterTest, FourCharacterCodesArePaddedWithBlanksOrCutAfterFourBytes) {
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral("ab"), "ab  "},
        {QStringLiteral("Iloc"), "Iloc"},
        {QStringLiteral("toolong"), "tool"},
        {QStringLiteral("abcé"), "abc\xc3"}, // cut inside the character
        {QString(), "    "},
    };
    for (const auto& [code, bytes] : cases) {
        DSStoreWriter writer;
        // The code serves both as record code and as value, so both must be padded or cut alike. é
        // is C3 A9 in UTF-8, so "abcé" has five bytes and loses the last.
        writer.set(QStringLiteral("x"), code, Value::type(code));
        const QByteArray file = writer.data();
        // Leaf header 8, name length 4, one UTF-16 unit 2: the code, the type, then the value.
        EXPECT_EQ(file.mid(4100 + 14, 4), bytes) << code.toStdString();
        EXPECT_EQ(file.mid(4100 + 22, 4), bytes) << code.toStdString();
    }
}

TEST(DSStoreWriterTest, SettingTheSameNameAndCodeAgainReplacesTheRecord) {
    DSStoreWriter writer;
    writer.set(QStringLiteral("A"), QStringLiteral("Iloc"), Value::longValue(1));
    writer.set(QStringLiteral("B"), QStringLiteral("Iloc"), Value::longValue(2));
    writer.set(QStringLiteral("A"), QStringLiteral("icvp"), Value::longValue(3));
    // The replaced record moves to the end instead of keeping its place: A with Iloc was set first
    // but comes after A with icvp in the expected list.
    writer.set(QStringLiteral("A"), QStringLiteral("Iloc"), Value::longValue(4));
    // Canonically equivalent spellings of one name are one name; another case is another name.
    writer.set(QStringLiteral("caf\u00e9"), QStringLiteral("Iloc"), Value::longValue(5));
    writer.set(QStringLiteral("cafe\u0301"), QStringLiteral("Iloc"), Value::longValue(6));
    writer.set(QStringLiteral("a"), QStringLiteral("Iloc"), Value::longValue(7));

    using Record = DSStoreWriter::Record;
    const std::vector<Record> expected = {
        {"B", "Iloc", Value::longValue(2)}, {"A", "icvp", Value::longValue(3)},
        {"A", "Iloc", Value::longValue(4)}, {QStringLiteral("cafe\u0301"), "Iloc", Value::longValue(6)},
        {"a", "Iloc", Value::longValue(7)},
    };
    EXPECT_EQ(writer.records(), expected);
}

TEST(DSStoreWriterTest, RecordsAreSortedByLowercasedNameThenCode) {
    using Key = std::pair<QString, QString>;
    struct Case {
        const char* rule;
        std::vector<Key> set;      // in the order they are set
        std::vector<Key> expected; // in file order
    };
    const QString iloc = QStringLiteral("Iloc");
    // Some of these orders turn on code points. "Iloc" precedes "bwsp" because capitals come
    // before small letters. e with U+0301 composes to U+00E9, above "f" at U+0066; left decomposed
    // it would sort first. U+1F600 starts with the UTF-16 unit D83D, below FF41, but its scalar
    // value is the larger.
    const std::vector<Case> cases = {
        {"the folder's records come before names beginning with letters or digits",
         {{"Zeta.app", iloc}, {"1st", iloc}, {".", "bwsp"}, {"applications", iloc}},
         {{".", "bwsp"}, {"1st", iloc}, {"applications", iloc}, {"Zeta.app", iloc}}},
        {"names compare without regard to case",
         {{"Cherry", iloc}, {"banana", iloc}, {"Apple", iloc}},
         {{"Apple", iloc}, {"banana", iloc}, {"Cherry", iloc}}},
        {"codes compare with regard to case",
         {{".", "vstl"}, {".", "vSrn"}, {".", "icvp"}, {".", "bwsp"}, {".", "pBBk"}, {".", "icvl"}},
         {{".", "bwsp"}, {".", "icvl"}, {".", "icvp"}, {".", "pBBk"}, {".", "vSrn"}, {".", "vstl"}}},
        {"equal lowercased names with equal codes keep their set order",
         {{"foo", iloc}, {"FOO", iloc}, {"Foo", "bwsp"}},
         {{"foo", iloc}, {"FOO", iloc}, {"Foo", "bwsp"}}},
        {"a decomposed accent sorts as its composed letter",
         {{QStringLiteral("e\u0301x"), iloc}, {"f", iloc}},
         {{"f", iloc}, {QStringLiteral("e\u0301x"), iloc}}},
        {"order is by scalar value, not by UTF-16 unit",
         {{QStringLiteral("\U0001F600"), iloc}, {QStringLiteral("\uFF41"), iloc}},
         {{QStringLiteral("\uFF41"), iloc}, {QStringLiteral("\U0001F600"), iloc}}},
    };
    for (const auto& c : cases) {
        DSStoreWriter writer;
        for (const auto& [name, code] : c.set)
            writer.set(name, code, Value::boolean(true));
        std::vector<Key> order;
        // The reader keeps file order, so this list shows the order in which the writer stored the
        // records.
        for (const auto& record : DSStoreReader::records(writer.data()))
            order.emplace_back(record.name, record.code);
        EXPECT_EQ(order, c.expected) << c.rule;
    }
}

TEST(DSStoreWriterTest, IconLocationsStoreUnsignedCoordinates) {
    struct Case {
        std::int64_t x, y;
        std::uint32_t storedX, storedY;
    };
    // Coordinates are clamped to the range 0 to 4294967295, not cut to 32 bits: 4294967296 would
    // become 0 if only its low bits were kept.
    const std::vector<Case> cases = {
        {170, 190, 170, 190},
        {-5, 12, 0, 12},
        {0, -1, 0, 0},
        {4294967296LL, 4294967295LL, 4294967295u, 4294967295u},
    };
    for (const auto& c : cases) {
        DSStoreWriter writer;
        writer.setIconLocation(QStringLiteral("App.app"), c.x, c.y);
        const auto records = DSStoreReader::records(writer.data());
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].code, QStringLiteral("Iloc"));
        EXPECT_EQ(records[0].data, be32(c.storedX) + be32(c.storedY) + hex("ffffffffffff0000"))
            << c.x << ", " << c.y;
    }
}

TEST(DSStoreWriterTest, ALeafOfExactly4096BytesIsWrittenAndOneByteMoreIsTooLarge) {
    // Leaf header 8 bytes; a record with an empty name and a blob of L bytes takes 16 + L.
    DSStoreWriter fits;
    // 8 + 16 + 4072 = 4096 fills the leaf to its last byte, which is file position 4 + 4096 + 4095
    // = 8195.
    fits.set(QString(), QStringLiteral("blob"), Value::blob(QByteArray(4096 - 8 - 16, 'x')));
    const QByteArray file = fits.data();
    EXPECT_EQ(file.size(), 8196);
    EXPECT_EQ(file.at(8195), 'x');

    DSStoreWriter tooLarge;
    tooLarge.set(QString(), QStringLiteral("blob"), Value::blob(QByteArray(4096 - 8 - 16 + 1, 'x')));
    const auto recordsBefore = tooLarge.records();
    try {
        // Must throw, since FAIL ends the test if the call returns. The handler can then check the
        // kind and the message, which EXPECT_THROW gives no access to.
        tooLarge.data();
        FAIL() << "a leaf of 4097 bytes was written";
    } catch (const DSStoreWriter::WriteError& error) {
        EXPECT_EQ(error.kind(), DSStoreWriter::WriteError::Kind::TooLarge);
        EXPECT_EQ(error.message(),
                  QStringLiteral("The Finder settings are too large to store in the disk image."));
    }
    // A failed data() must leave the records in place, just as a successful one does.
    EXPECT_EQ(tooLarge.records(), recordsBefore);
}

} // namespace
} // namespace vantle::finder
