/*
 * Feeds DSStoreReader::records hand-built store files and checks the records it returns or the
 * ReadError it throws. The byte helpers nest: recordBytes makes a record, leaf and internal pack
 * records into nodes, master names the root, and CraftedFile lays these blocks out with a header,
 * an address table and a directory. The reader goes the other way, from the header through the
 * DSDB entry and the root to the nodes. Block numbers are positions in CraftedFile::blocks, so the
 * order in which a test lists its blocks matters.
 */
#include "DMGEngine/Finder/DSStoreReader.h"

#include "DMGEngine/Finder/DSStoreWriter.h"
#include "ExpectedBytes.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <vector>

namespace vantle::finder {
namespace {

using test::be32;
using test::utf16;

using Record = DSStoreReader::Record;

// The name length counts UTF-16 units, not bytes. Code and type must be four bytes each, since
// nothing here pads them, and a blob or ustr value must bring its own length prefix.
QByteArray recordBytes(const QString& name, const QByteArray& code, const QByteArray& type,
                       const QByteArray& value) {
    return be32(std::uint32_t(name.size())) + utf16(name) + code + type + value;
}

QByteArray longRecord(const QString& name, std::uint32_t number) {
    return recordBytes(name, "Iloc", "long", be32(number));
}

QByteArray leaf(const std::vector<QByteArray>& records) {
    // A first word of 0 marks a leaf; an internal node has its rightmost child there, so that
    // child can't be block 0.
    QByteArray out = be32(0) + be32(std::uint32_t(records.size()));
    for (const auto& record : records)
        out += record;
    return out;
}

// An internal node: entries of (child block, record), then the rightmost child.
QByteArray internal(const std::vector<std::pair<std::uint32_t, QByteArray>>& entries,
                    std::uint32_t rightmost) {
    QByteArray out = be32(rightmost) + be32(std::uint32_t(entries.size()));
    // The child before a record holds the keys that sort below it, so a walk takes child, record,
    // child, record and last the rightmost child.
    for (const auto& [child, record] : entries)
        out += be32(child) + record;
    return out;
}

// Only the root and the last word are filled in. The zeros stay even when the tree holds records,
// so a reader that relied on them as counts would fail these tests.
QByteArray master(std::uint32_t root) {
    return be32(root) + be32(0) + be32(0) + be32(0) + be32(4096);
}

// A buddy-allocated file laid out the way Finder lays out larger stores: the info block at
// allocator offset 2048 (or after the last block, when its table outgrows 2048 bytes) and block i
// of the table at offset 4096 × (i + 1), each 2^12 bytes. Block contents, the table of contents
// and the addresses can all be bent for the refusals.
struct CraftedFile {
    std::vector<QByteArray> blocks;
    std::vector<std::pair<QByteArray, std::uint32_t>> directory = {{"DSDB", 0}};
    std::optional<std::vector<std::uint32_t>> addresses; // default: one per block
    bool infoAfterBlocks = false;

    QByteArray bytes() const {
        const std::uint32_t infoOffset = infoAfterBlocks ? std::uint32_t(4096 * (blocks.size() + 1)) : 2048;
        // Allocator offsets count from byte 4 of the file, which is why 4 is added here and where
        // the blocks and the info block are written.
        QByteArray file(4 + 4096 * qsizetype(blocks.size() + 1), '\0');
        const auto put = [&file](qsizetype position, const QByteArray& bytes) {
            if (file.size() < position + bytes.size())
                file.resize(position + bytes.size(), '\0');
            file.replace(position, bytes.size(), bytes);
        };
        put(0, be32(1) + "Bud1" + be32(infoOffset) + be32(2048) + be32(infoOffset));
        std::vector<std::uint32_t> table;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // An address packs offset and width: the offset is a multiple of 32, which leaves the
            // low five bits for the exponent. Block 0 gets 4096 | 12 = 0x100C, meaning 2^12 bytes
            // at offset 4096.
            table.push_back(std::uint32_t(4096 * (i + 1)) | 12);
            put(4 + 4096 * qsizetype(i + 1), blocks[i]);
        }
        if (addresses)
            table = *addresses;
        QByteArray info = be32(std::uint32_t(table.size())) + be32(0);
        for (const auto address : table)
            info += be32(address);
        // Pads the table to a multiple of 256 entries: 2 addresses get 254 zeros and 300 get 212.
        // The outer remainder keeps a full table of 256 from getting another 256.
        info.append(qsizetype((256 - table.size() % 256) % 256) * 4, '\0');
        info += be32(std::uint32_t(directory.size()));
        for (const auto& [name, block] : directory)
            info += char(name.size()) + name + be32(block);
        put(4 + infoOffset, info);
        return file;
    }
};

TEST(DSStoreReaderTest, MultiLevelTreesReadInKeyOrder) {
    // Block 0 the master; 1 the root; 2, 3 and 5 leaves; 4 an internal node over 5 and 6.
    CraftedFile crafted;
    // Reading the blocks in table order would give the wrong result. The walk is leaf 2 (a, b), c,
    // node 4 with d, e and f below it, g, then leaf 3 (h, i).
    crafted.blocks = {
        master(1),
        internal({{2, longRecord("c", 3)}, {4, longRecord("g", 7)}}, 3),
        leaf({longRecord("a", 1), longRecord("b", 2)}),
        leaf({longRecord("h", 8), longRecord("i", 9)}),
        internal({{5, longRecord("e", 5)}}, 6),
        leaf({longRecord("d", 4)}),
        leaf({longRecord("f", 6)}),
    };
    QStringList names;
    std::vector<std::uint32_t> numbers;
    for (const auto& record : DSStoreReader::records(crafted.bytes())) {
        names.append(record.name);
        EXPECT_EQ(record.type, QStringLiteral("long"));
        numbers.push_back(std::uint32_t(QByteArray(record.data).toHex().toUInt(nullptr, 16)));
    }
    EXPECT_EQ(names, QStringList({"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(DSStoreReaderTest, LongAddressTablesAndSeveralDirectoryEntriesAreRead) {
    // 300 addresses are padded to 512 entries; the directory names another tree first.
    CraftedFile crafted;
    crafted.blocks.resize(300);
    crafted.blocks[298] = master(299);
    crafted.blocks[299] = leaf({longRecord("a", 1)});
    crafted.directory = {{"Other", 5}, {"DSDB", 298}};
    // With its two leading words the padded table takes 8 + 2048 bytes, more than fits between
    // offsets 2048 and 4096, so the info block has to follow the blocks.
    crafted.infoAfterBlocks = true;
    EXPECT_EQ(DSStoreReader::records(crafted.bytes()), (std::vector<Record>{{"a", "Iloc", "long", be32(1)}}));
}

TEST(DSStoreReaderTest, FixedSizeTypesYieldTheirRawBytes) {
    CraftedFile crafted;
    // The records aren't sorted by code: "name" stands last in the leaf and must come back last,
    // since the reader keeps file order. dutc and comp take 8 bytes, shor takes 4, and the ustr
    // count is dropped from the data.
    crafted.blocks = {
        master(1),
        leaf({recordBytes(".", "moDD", "dutc", QByteArray::fromHex("0102030405060708")),
              recordBytes(".", "phyS", "comp", QByteArray::fromHex("1112131415161718")),
              recordBytes(".", "shrt", "shor", be32(5)),
              recordBytes(".", "name", "ustr", be32(2) + utf16("hi"))}),
    };
    const std::vector<Record> expected = {
        {".", "moDD", "dutc", QByteArray::fromHex("0102030405060708")},
        {".", "phyS", "comp", QByteArray::fromHex("1112131415161718")},
        {".", "shrt", "shor", be32(5)},
        {".", "name", "ustr", utf16("hi")},
    };
    EXPECT_EQ(DSStoreReader::records(crafted.bytes()), expected);
}

TEST(DSStoreReaderTest, BrokenTextIsReplacedRatherThanRefused) {
    CraftedFile crafted;
    // D800 is half of a surrogate pair without its partner, so it can't be decoded and U+FFFD
    // takes its place. The bool value is a single byte.
    crafted.blocks = {master(1), leaf({be32(1) + QByteArray::fromHex("d800") + "Ilocbool" + char(1)})};
    const auto records = DSStoreReader::records(crafted.bytes());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, QString(QChar(0xFFFD)));
}

// A master, `levels` internal nodes each over the next, and a leaf: a tree of levels + 1.
QByteArray chain(std::uint32_t levels) {
    CraftedFile crafted;
    crafted.blocks = {master(1)};
    // A node without entries has only its rightmost child, so block n leads to block n + 1 and the
    // leaf ends up in block levels + 1.
    for (std::uint32_t level = 1; level <= levels; ++level)
        crafted.blocks.push_back(internal({}, level + 1));
    crafted.blocks.push_back(leaf({longRecord("a", 1)}));
    return crafted.bytes();
}

TEST(DSStoreReaderTest, SixteenLevelsAreTheDeepestTreeRead) {
    EXPECT_EQ(DSStoreReader::records(chain(15)).size(), 1u);
    EXPECT_THROW(DSStoreReader::records(chain(16)), DSStoreReader::ReadError);
}

// Each case bends one thing of a good file; every one must be refused, and at once.
TEST(DSStoreReaderTest, RefusesMalformedFiles) {
    const auto good = [] {
        CraftedFile crafted;
        crafted.blocks = {master(1), leaf({longRecord("a", 1)})};
        return crafted;
    };
    // Changes the parts before they are laid out, so the default address table and the directory
    // count still match what the change adds.
    const auto bent = [&good](const std::function<void(CraftedFile&)>& change) {
        CraftedFile crafted = good();
        change(crafted);
        return crafted.bytes();
    };
    const auto edited = [&good](const std::function<void(QByteArray&)>& change) {
        QByteArray file = good().bytes();
        change(file);
        return file;
    };
    const QByteArray writerFile = DSStoreWriter().data();
    // Sixteen leaves, each with one record whose blob runs over all the leaves after it.
    const auto overlapping = [] {
        CraftedFile crafted;
        std::vector<std::pair<std::uint32_t, QByteArray>> entries;
        crafted.blocks = {master(1), {}};
        for (std::uint32_t i = 0; i < 16; ++i) {
            const std::uint32_t block = 2 + i;
            // Leaf i starts (16 - i) × 4096 bytes before the end of the file, so each blob ends
            // inside it: 65508 bytes for the first, 4068 for the last. Together they come to
            // 556608 bytes in a file of 77828, which a bounds check on each record alone would let
            // through.
            const std::uint32_t rest = (16 - i) * 4096 - 8 - 20;
            crafted.blocks.push_back(leaf({recordBytes("a", "Iloc", "blob", be32(rest))}));
            if (i < 15)
                entries.emplace_back(block, longRecord("k", i));
        }
        crafted.blocks[1] = internal(entries, 17);
        return crafted.bytes();
    };

    struct Case {
        const char* what;
        QByteArray file;
    };
    const std::vector<Case> cases = {
        {"empty file", QByteArray()},
        {"35 bytes", writerFile.left(35)},
        {"first word other than 1", edited([](QByteArray& f) { f[3] = 2; })},
        {"magic other than Bud1", edited([](QByteArray& f) { f[7] = '2'; })},
        {"info block past the end", edited([](QByteArray& f) { f.replace(8, 4, be32(0x7FFFFFF0)); })},
        {"info offset that overflows 32 bits",
         edited([](QByteArray& f) { f.replace(8, 4, be32(0xFFFFFFFF)); })},
        {"huge block count", edited([](QByteArray& f) { f.replace(2052, 4, be32(0xFFFFFFFF)); })},
        // The table of contents follows the 256-entry address table: 2052 + 8 + 1024.
        {"huge table-of-contents count", edited([](QByteArray& f) { f.replace(3084, 4, be32(0xFFFFFFFF)); })},
        {"no DSDB entry", bent([](CraftedFile& c) {
             c.directory = {{"XXXX", 0}};
         })},
        {"DSDB names a block outside the table", bent([](CraftedFile& c) {
             c.directory = {{"DSDB", 2}};
         })},
        {"root outside the table", bent([](CraftedFile& c) { c.blocks[0] = master(9); })},
        {"root address past the end", bent([](CraftedFile& c) {
             // 0xFFFFFFE0 + 32 is 2^32, so in 32-bit arithmetic the end of this block would wrap
             // to 0 and look in range.
             c.addresses = {4096 | 12, 0xFFFFFFE0 | 5};
         })},
        {"child outside the table", bent([](CraftedFile& c) {
             c.blocks[1] = internal({{7, longRecord("a", 1)}}, 1);
         })},
        {"node that is its own child", bent([](CraftedFile& c) {
             c.blocks[1] = internal({{1, longRecord("a", 1)}}, 1);
         })},
        {"node that names itself as rightmost child",
         bent([](CraftedFile& c) { c.blocks[1] = internal({}, 1); })},
        {"one node under two block numbers", bent([](CraftedFile& c) {
             // Remembering visited nodes by block number or by whole address would miss this case:
             // blocks 2 and 3 differ in both and share only the offset 12288.
             c.blocks[1] = internal({{2, longRecord("b", 2)}}, 3);
             c.blocks.push_back(leaf({longRecord("a", 1)}));
             // Block 3 is block 2's offset with other size bits.
             c.addresses = std::vector<std::uint32_t>{4096 | 12, 8192 | 12, 12288 | 12, 12288 | 11};
         })},
        {"child named many times", bent([](CraftedFile& c) {
             std::vector<std::pair<std::uint32_t, QByteArray>> entries(200, {2, longRecord("b", 2)});
             c.blocks[1] = internal(entries, 2);
             c.blocks.push_back(leaf({longRecord("a", 1)}));
         })},
        {"tree deeper than 16 levels", chain(16)},
        {"record count beyond the file",
         bent([](CraftedFile& c) { c.blocks[1] = be32(0) + be32(0xFFFFFFFF); })},
        {"name length beyond the file",
         bent([](CraftedFile& c) { c.blocks[1] = leaf({be32(0xFFFFFFFF) + "IlocIloc"}); })},
        {"blob length beyond the file", bent([](CraftedFile& c) {
             c.blocks[1] = leaf({recordBytes("a", "Iloc", "blob", be32(0xFFFFFFFF))});
         })},
        {"ustr count whose byte length overflows 32 bits", bent([](CraftedFile& c) {
             // 0x80000000 units are 2^32 bytes, which wraps to 0 in 32 bits and would pass as an
             // empty string.
             c.blocks[1] = leaf({recordBytes("a", "Iloc", "ustr", be32(0x80000000))});
         })},
        {"unknown value type",
         bent([](CraftedFile& c) { c.blocks[1] = leaf({recordBytes("a", "Iloc", "abcd", be32(1))}); })},
        // Past the count check (14 bytes left for one record) but short of its value.
        {"cut inside a record", good().bytes().left(4 + 4096 * 2 + 8 + 14)},
        {"records that overlap add up to more than the file", overlapping()},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(DSStoreReader::records(c.file), DSStoreReader::ReadError) << c.what;
    }
}

// Damage anywhere in the structure is either read or refused, never anything else.
TEST(DSStoreReaderTest, DamagedFilesAreReadOrRefused) {
    DSStoreWriter writer;
    writer.set(QStringLiteral("."), QStringLiteral("vstl"),
               DSStoreWriter::Value::type(QStringLiteral("icnv")));
    writer.set(QStringLiteral("."), QStringLiteral("name"), DSStoreWriter::Value::ustr(QStringLiteral("x")));
    writer.setIconLocation(QStringLiteral("App.app"), 1, 2);
    const QByteArray good = writer.data();
    // The header, the master, the start of the info block, its directory and the leaf's records.
    const std::vector<std::pair<int, int>> structure = {{0, 56}, {2052, 2072}, {3084, 3097}, {4100, 4200}};

    // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
    std::mt19937 random(20261216);
    for (int round = 0; round < 3000; ++round) {
        QByteArray file = good;
        const int damage = 1 + int(random() % 3);
        for (int i = 0; i < damage; ++i) {
            const auto& [from, to] = structure[random() % structure.size()];
            // The end of a range is exclusive. About half the damaged bytes become 0xFF, which
            // turns lengths, counts and offsets into large ones.
            file[from + int(random() % std::uint32_t(to - from))] = char(random() % 2 ? 0xFF : random());
        }
        try {
            // The result doesn't matter here. An exception of another type isn't caught and fails
            // the test.
            DSStoreReader::records(file);
        } catch (const DSStoreReader::ReadError&) {
        }
    }
}

// Uses the same blocks as the lambda good in the refusal tests. If this file were refused too,
// those tests would pass without showing anything about the bent parts.
TEST(DSStoreReaderTest, TheGoodFileOfTheRefusalsReads) {
    CraftedFile crafted;
    crafted.blocks = {master(1), leaf({longRecord("a", 1)})};
    EXPECT_EQ(DSStoreReader::records(crafted.bytes()), (std::vector<Record>{{"a", "Iloc", "long", be32(1)}}));
}

} // namespace
} // namespace vantle::finder
