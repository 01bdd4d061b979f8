// The reader on images from elsewhere (chunk kinds our writer never uses) and on damage.

#include "Platform/UDIF/UDIFReader.h"

#include "HandMadeImage.h"
#include "Platform/Binary/ByteOrder.h"
#include "Platform/LZFSE/LZFSEEncoder.h"
#include "Platform/PropertyListData.h"
#include "Platform/PropertyListTree.h"
#include "Platform/UDIF/BlockTable.h"
#include "Platform/UDIF/CRC32.h"
#include "Platform/UDIF/ChunkCodec.h"
#include "Platform/UDIF/ImageTrailer.h"
#include "Platform/UDIF/UDIFError.h"
#include "Support/AddressSpaceLimit.h"
#include "Support/DeathTestFolder.h"
#include "Support/HostilePropertyLists.h"
#include "TestDisk.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <plist/plist.h>

namespace vantle::platform::udif {
namespace {

using test::readFile;
using test::writeFile;

// Builds the XML the way an image carries it: a root dictionary holding "resource-fork", which
// holds the array "blkx" with one entry per encoded table, its ID being the table's index as text
// ("0", "1"). libplist containers take over the items put into them, so only the root needs an
// owner, and it gets one before the fork is attached.
QByteArray xmlWithTables(const std::vector<QByteArray>& tables) {
    plist_t blkx = plist_new_array();
    for (size_t i = 0; i < tables.size(); ++i) {
        plist_t entry = plist_new_dict();
        plist_dict_set_item(entry, "Data", plist_new_data(tables[i].constData(), uint64_t(tables[i].size())));
        plist_dict_set_item(entry, "Name", plist_new_string("whole disk (Apple_HFS : 0)"));
        plist_dict_set_item(entry, "ID", plist_new_string(QByteArray::number(int(i)).constData()));
        plist_array_append_item(blkx, entry);
    }
    plist_t fork = plist_new_dict();
    plist_dict_set_item(fork, "blkx", blkx);
    const PropertyListTree root(plist_new_dict());
    plist_dict_set_item(root.get(), "resource-fork", fork);
    return PropertyListData::xml(root.get());
}

// Lays a file out as data fork, property list, trailer, so the property list's offset is simply
// the data fork's length. Only these four trailer fields are set; the others, checksums included,
// keep the defaults of ImageTrailer.
QByteArray assemble(const QByteArray& dataFork, const QByteArray& xml, uint64_t sectors) {
    ImageTrailer trailer;
    trailer.dataForkLength = uint64_t(dataFork.size());
    trailer.propertyListOffset = uint64_t(dataFork.size());
    trailer.propertyListLength = uint64_t(xml.size());
    trailer.sectorCount = sectors;
    return dataFork + xml + trailer.encode();
}

// An image as older Macs wrote them: one table mixing every kind of chunk.
TEST(UDIFReader, ExpandsEveryChunkKindMacsWrite) {
    // The ADC stream must expand to exactly one sector. 0x83 announces 4 literal bytes (its low
    // seven bits plus one), and the two-byte code copies 4 more, its distance being stored less
    // one: 3 means 4 back.
    QByteArray adc;
    adc += char(0x83);
    adc += "abcd";
    adc += char(0x04); // two-byte code: copy 4 bytes from 4 back
    adc += char(0x03);
    // 504 bytes remain after the 4 literals and the 4 copied ones. A three-byte code copies at
    // most 67 (0x3F + 4), so the loop writes seven codes of 67 and a last one of 35. Copying from
    // 4 back continues the "abcd" pattern at whatever position a code starts.
    for (int left = 504; left > 0;) {
        const int length = std::min(left, 67);
        adc += char(0x40 | (length - 4)); // three-byte code: copy from 4 back
        adc += char(0x00);
        adc += char(0x03);
        left -= length;
    }
    const QByteArray raw(512, 'r');
    BlockTable table;
    table.sectorCount = 5;
    // Each row gives type, first sector, sector count, offset in the data fork and stored length.
    // The raw sector fills bytes 0 to 511, so the ADC stream starts at 512, which is why the fork
    // is put together as raw + adc below.
    table.chunks = {
        {ChunkType::ZeroFill, 0, 1, 0, 0},
        {ChunkType::Ignore, 1, 1, 0, 0},
        {ChunkType::Raw, 2, 1, 0, 512},
        {ChunkType::ADC, 3, 1, 512, uint64_t(adc.size())},
        // sector 4 is named by no chunk and reads as zeros
    };
    QByteArray encoded = table.encode();
    // A comment chunk before the terminator must be passed over.
    QByteArray comment(40, '\0');
    // A chunk descriptor takes 40 bytes and begins with its type in big-endian order. The rest
    // stays zero, so the comment covers no sectors and stores no data.
    binary::storeBE32(comment.data(), uint32_t(ChunkType::Comment));
    // The descriptors start after a header of 204 bytes, so 204 + 4 * 40 = 364 lies behind the
    // four chunks and before the terminator.
    encoded.insert(204 + 4 * 40, comment);
    // The header's count at byte 200 covers all descriptors and has to grow with the insertion:
    // four chunks, the comment and the terminator make 6.
    binary::storeBE32(encoded.data() + 200, 6);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.dmg"));
    writeFile(path, assemble(raw + adc, xmlWithTables({encoded}), 5));
    UDIFReader reader(path);
    EXPECT_EQ(reader.format(), ImageFormat::UDCO);
    // Filled with 'x' so that the zeros expected below must have been written by read and cannot
    // be left over from the buffer.
    QByteArray disk(5 * 512, 'x');
    reader.read(0, disk.data(), size_t(disk.size()));
    // Sectors 0 and 1, the zero-fill and the ignore chunk: both read as zeros, though only the
    // first promises them.
    EXPECT_EQ(disk.mid(0, 1024), QByteArray(1024, '\0'));
    EXPECT_EQ(disk.mid(1024, 512), raw);
    EXPECT_EQ(disk.mid(1536, 512), QByteArray("abcd").repeated(128));
    EXPECT_EQ(disk.mid(2048), QByteArray(512, '\0'));
    EXPECT_NO_THROW(reader.verify());
}

// One table with a single LZFSE chunk is tried twice, with a good stream and with 16 bytes that
// are none. The damaged chunk must not stop the reader from opening or from naming the format; it
// may only show when its sector is read.
TEST(UDIFReader, ReadsLZFSEChunksAndRefusesADamagedOne) {
    const QByteArray sector = QByteArray("abcd").repeated(128);
    const auto packed = lzfse::encode(std::as_bytes(std::span(sector.constData(), size_t(sector.size()))));
    ASSERT_TRUE(packed);
    const struct {
        const char* name;
        QByteArray chunk;
        bool readable;
    } cases[] = {{"encoded", *packed, true}, {"damaged", QByteArray(16, 'z'), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlockTable table;
        table.sectorCount = 1;
        table.chunks = {{ChunkType::LZFSE, 0, 1, 0, uint64_t(c.chunk.size())}};
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("lzfse.dmg"));
        writeFile(path, assemble(c.chunk, xmlWithTables({table.encode()}), 1));
        UDIFReader reader(path);
        // The format follows from the chunk type in the table, so ULFO is expected for the damaged
        // stream too.
        EXPECT_EQ(reader.format(), ImageFormat::ULFO);
        char read[512];
        try {
            reader.read(0, read, sizeof read);
            // Reached only when read did not throw, so a damaged chunk that is accepted fails
            // here, before its bytes are compared.
            EXPECT_TRUE(c.readable);
            EXPECT_EQ(QByteArray(read, sizeof read), sector);
        } catch (const UDIFError& error) {
            EXPECT_FALSE(c.readable) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("LZFSE"))) << error.what();
        }
    }
}

// The folder is declared first because the initialisers of the disk and of the image path both use
// it, and members are initialised in the order of declaration.
class Damage : public ::testing::Test {
protected:
    QTemporaryDir folder;
    test::TestDisk disk = test::makeTestDisk(folder.path());
    QString image = folder.filePath(QStringLiteral("image.dmg"));

    // Opens, verifies and then reads the whole disk; any of the three steps may be the one that
    // refuses. The refusal has to be a UDIFError with a text: another exception type is not caught
    // here and fails the test. The image file is overwritten, so callers keep the good bytes in
    // memory.
    void expectRejected(const QByteArray& bytes) {
        writeFile(image, bytes);
        try {
            UDIFReader reader(image);
            reader.verify();
            QByteArray all(qsizetype(reader.size()), '\0');
            reader.read(0, all.data(), size_t(all.size()));
            ADD_FAILURE() << "a damaged image passed";
        } catch (const UDIFError& error) {
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
};

// hdiutil verify's promise: one flipped byte anywhere that matters is found.
TEST_F(Damage, VerifyFindsOneFlippedByte) {
    for (const ImageFormat format : {ImageFormat::UDZO, ImageFormat::UDRO, ImageFormat::UDBZ}) {
        test::writeImage(disk, format, image);
        const QByteArray good = readFile(image);
        const ImageTrailer trailer = ImageTrailer::decode(good.right(512));
        // Zero means that no chunk with stored data has been met yet, so the loops below keep the
        // first such chunk and pass over those without data.
        uint64_t chunkMiddle = 0;
        {
            UDIFReader reader(image);
            // A chunk's offset counts from its table's dataOffset, so the two are added. A chunk
            // of 100 bytes stored at 1000 would give 1050.
            for (const BlockTable& table : reader.tables())
                for (const Chunk& chunk : table.chunks)
                    if (chunk.dataLength > 0 && chunkMiddle == 0)
                        chunkMiddle = table.dataOffset + chunk.dataOffset + chunk.dataLength / 2;
        }
        // Offsets into the whole file. The trailer is its last 512 bytes: the data fork checksum's
        // value starts at byte 88 of it, and + 3 picks the last byte of the four of a CRC-32; the
        // master checksum starts at 352 with 8 bytes of type and size before its value.
        const struct {
            const char* what;
            qsizetype offset;
        } flips[] = {
            {"a byte of a chunk", qsizetype(chunkMiddle)},
            {"the data fork checksum", good.size() - 512 + 88 + 3},
            {"the master checksum", good.size() - 512 + 352 + 8},
            {"the last byte of the data fork", qsizetype(trailer.dataForkLength) - 1},
        };
        for (const auto& flip : flips) {
            SCOPED_TRACE(formatCode(format).toStdString() + ": " + flip.what);
            QByteArray bad = good;
            // Exclusive or with 1 changes the byte whatever it held, so no flip can leave the
            // image as it was.
            bad[flip.offset] = char(bad[flip.offset] ^ 0x01);
            expectRejected(bad);
        }
    }
}

TEST_F(Damage, VerifyFindsAWrongTableChecksum) {
    test::writeImage(disk, ImageFormat::UDZO, image);
    UDIFReader reader(image);
    std::vector<QByteArray> tables;
    // Each table is copied, so the reader's own tables keep their checksums. One changed bit is
    // enough, as the chunk data itself stays intact.
    for (BlockTable table : reader.tables()) {
        table.checksum ^= 0x100;
        tables.push_back(table.encode());
    }
    const QByteArray good = readFile(image);
    const QByteArray xml = xmlWithTables(tables);
    ImageTrailer trailer = reader.trailer();
    // The rebuilt list has another length than the one in the file. Its offset is kept, which
    // holds as long as the list directly follows the data fork, as it does in the bytes put
    // together below.
    trailer.propertyListLength = uint64_t(xml.size());
    expectRejected(good.left(qsizetype(trailer.dataForkLength)) + xml + trailer.encode());
}

TEST_F(Damage, DamagedStructuresAreRefusedWithAMessage) {
    test::writeImage(disk, ImageFormat::UDZO, image);
    const QByteArray good = readFile(image);
    const qsizetype koly = good.size() - 512;
    // Returns a copy of the good image with one big-endian 64-bit field replaced, so each case
    // carries a single fault. The position counts from the start of the file, hence the koly + in
    // the callers.
    const auto patched64 = [&](qsizetype at, uint64_t value) {
        QByteArray bytes = good;
        binary::storeBE64(bytes.data() + at, value);
        return bytes;
    };
    const ImageTrailer trailer = ImageTrailer::decode(good.right(512));
    QByteArray garbageXML = good;
    // Overwrites the list in place, byte for byte: its offset and length in the trailer stay
    // right, and only the parsing can fail.
    for (uint64_t i = 0; i < trailer.propertyListLength; ++i)
        garbageXML[qsizetype(trailer.propertyListOffset + i)] = '#';
    // In the trailer, 32 is the data fork's length, 216 and 224 are the property list's offset and
    // length, and 492 is the sector count. 511 bytes are one short of a trailer. An offset equal
    // to the file's size puts the whole list behind the end, and cutting off 4096 bytes leaves a
    // sound trailer whose offsets no longer fit.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"an empty file", QByteArray()},
        {"less than a trailer", good.right(511)},
        {"no trailer", QByteArray(4096, 'q')},
        {"a data fork past the end", patched64(koly + 32, uint64_t(good.size()) * 2)},
        {"a huge property list", patched64(koly + 224, uint64_t(1) << 62)},
        {"a property list past the end", patched64(koly + 216, uint64_t(good.size()))},
        {"the front cut off", good.mid(4096)},
        {"a property list of garbage", garbageXML},
        {"a disk smaller than its tables", patched64(koly + 492, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRejected(c.bytes);
    }
}

} // namespace
} // namespace vantle::platform::udif

namespace vantle::platform::udif {
namespace {

// A NUL inside a partition's name once made the property-list library abort the process. A NUL
// byte is no character XML may hold: the list is damaged, and the image refused as such.
TEST(UDIFReader, ANulInsideANameIsNoCrash) {
    QTemporaryDir folder;
    const auto disk = test::makeTestDisk(folder.path(), 4096);
    const QString image = folder.filePath(QStringLiteral("image.dmg"));
    test::writeImage(disk, ImageFormat::UDZO, image);
    QByteArray bytes = readFile(image);
    // The name stands as plain text in the XML, so it can be searched for in the raw file. A
    // result of -1 would mean it is missing.
    const qsizetype name = bytes.indexOf("disk image (Apple_HFS");
    ASSERT_GT(name, 0);
    // Replaces the space after "disk". The length stays the same, so the trailer still describes
    // the list correctly.
    bytes[name + 4] = '\0';
    writeFile(image, bytes);
    try {
        // Opening alone must refuse the image, since the property list is parsed there; verify is
        // not needed.
        UDIFReader reader(image);
        ADD_FAILURE() << "read";
    } catch (const UDIFError& error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("property list cannot be read")))
            << error.message().toStdString();
    }
}

} // namespace
} // namespace vantle::platform::udif

namespace vantle::platform::udif {
namespace {

// A property list nested too deep for libplist's recursion, or whose shared references it would
// copy into gigabytes, once ended hdiutil and the validator: the image is refused as damaged.
TEST(UDIFReaderDeathTest, HostilePropertyListsAreRefusedInLittleMemory) {
    // In this style the child process runs the test binary afresh up to the EXPECT_EXIT statement
    // instead of going on from a fork, so the lines before it run in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const vantle::test::DeathTestFolder folder;
    const QString path = folder.filePath(QStringLiteral("hostile.dmg"));
    // The limit is 128 << 20 bytes, 128 MiB. The child has to end by itself with code 0; being
    // killed by a signal, as after a stack overflow, does not match.
    EXPECT_EXIT(vantle::test::exitWithinAddressSpace(
                    128 << 20,
                    [&] {
                        // Answers for each list whether it was refused with the expected message.
                        // Opening without an error, or with another message, counts as accepted.
                        // An exception of another type, such as std::bad_alloc, is not caught
                        // here.
                        return vantle::test::HostilePropertyLists::firstAccepted([&](const QByteArray& list) {
                            writeFile(path, test::imageAroundPropertyList(list));
                            try {
                                UDIFReader reader(path);
                            } catch (const UDIFError& error) {
                                return error.message().contains(
                                    QLatin1String("property list cannot be read"));
                            }
                            return false;
                        });
                    }),
                ::testing::ExitedWithCode(0), "");
}

// The shortcut must give what feeding the same number of zero bytes gives. It starts from the
// checksum of a text, as zeros usually follow other data. The counts include none at all, which
// must leave the checksum alone, and numbers with one binary digit set (512) and with several
// (511, 2^20 + 3).
TEST(CRC32, RunsOfZerosMatchTheirBytesWithoutBeingProduced) {
    for (const uint64_t count :
         {uint64_t(0), uint64_t(1), uint64_t(511), uint64_t(512), uint64_t(65536), uint64_t((1 << 20) + 3)}) {
        SCOPED_TRACE(count);
        const QByteArray zeros(qsizetype(count), '\0');
        const uint32_t prefix = CRC32::update(0, "Vantle", 6);
        EXPECT_EQ(CRC32::appendZeros(prefix, count), CRC32::update(prefix, zeros.constData(), zeros.size()));
    }
}

// The Mac's partition checksum leaves ignore chunks out and counts zero fill as zeros, so a
// free-space partition of one ignore chunk stores 0; both must verify.
TEST(UDIFReader, IgnoreChunksAreLeftOutOfTheChecksumAndZeroFillCountsAsZeros) {
    // Eight characters 64 times over make 512 bytes, exactly one sector.
    const QByteArray data = QByteArray("Mac data").repeated(64);
    const std::vector<test::HandMadeTable> tables = {
        {QStringLiteral(" (Apple_Free : 3)"), {{ChunkType::Ignore, 6}}},
        {QStringLiteral("disk image (Apple_HFS : 4)"),
         {{ChunkType::Raw, data, data},
          {ChunkType::Ignore, 3},
          {ChunkType::ZeroFill, 2},
          {ChunkType::Raw, data, data}}},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mac.dmg"));
    writeFile(path, test::handMadeImage(tables));
    UDIFReader reader(path);
    // A checksum over no bytes is 0, so six ignored sectors leave the table with that value.
    EXPECT_EQ(reader.tables()[0].checksum, 0u);
    EXPECT_NO_THROW(reader.verify());

    // Counting the ignored sectors as zeros, as a reader without the Mac's rule would, fails.
    std::vector<test::HandMadeTable> wrong = tables;
    // 5 * 512 stands for the three ignored sectors and the two of zero fill. The right sum has
    // only 2 * 512 zeros between the two raw sectors.
    const QByteArray asZeros = data + QByteArray(5 * 512, '\0') + data;
    // Only the second table's stored checksum differs from the image that has just verified, so
    // the refusal below can come from nothing else.
    wrong[1].checksumOverride = CRC32::update(0, asZeros.constData(), size_t(asZeros.size()));
    writeFile(path, test::handMadeImage(wrong));
    UDIFReader counted(path);
    EXPECT_THROW(counted.verify(), UDIFError);
}

// Tables a fuzzer found: a few hundred bytes that once kept verify busy without end.
TEST(UDIFReader, HostileTablesEndQuicklyWithAResultInProportionToTheFile) {
    // 2^40 sectors of 512 bytes are 2^49 bytes, 512 TiB. Verifying them can only end in time if
    // the checksum of zeros is computed without producing them, and the expected value is made in
    // the same way.
    const uint64_t hugeSectors = uint64_t(1) << 40;
    test::HandMadeTable huge{QStringLiteral("huge (Apple_HFS : 1)"), {{ChunkType::ZeroFill, hugeSectors}}};
    huge.checksumOverride = CRC32::appendZeros(0, hugeSectors * 512);
    test::HandMadeTable hugeWrong = huge;
    hugeWrong.checksumOverride = 1;

    // 64 << 20 bytes are 64 MiB of zeros, or 131072 sectors, which bzip2 packs into very little.
    // Thirty such chunks would expand to 1920 MiB.
    const QByteArray zeros(64 << 20, '\0');
    QByteArray stream;
    ASSERT_TRUE(
        ChunkCodecs::find(ChunkType::Bzip2)->compress(zeros.constData(), size_t(zeros.size()), 9, stream));
    test::HandMadeTable shared{QStringLiteral("shared (Apple_HFS : 1)"), {}};
    test::HandMadeTable copies = shared;
    for (int i = 0; i < 30; ++i) {
        // The first chunk stores the stream itself (-1); the other 29 name chunk 0 and point at
        // its bytes. In the second table every chunk brings its own copy.
        shared.chunks.push_back({ChunkType::Bzip2, stream, zeros, i == 0 ? -1 : 0});
        copies.chunks.push_back({ChunkType::Bzip2, stream, zeros});
    }
    const struct {
        const char* what;
        test::HandMadeTable table;
        const char* error; // null: verifies
    } cases[] = {
        {"2^40 sectors of zero fill", huge, nullptr},
        {"2^40 sectors of zero fill, wrong checksum", hugeWrong, "does not match"},
        {"thirty chunks sharing one bzip2 stream", shared, "share the same stored bytes"},
        {"thirty copies of a bzip2 stream of 64 MiB", copies, "more than a file"},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(QStringLiteral("hostile.dmg"));
        const QByteArray bytes = test::handMadeImage({c.table});
        // Keeps the cases honest: the file has to stay under 64 KiB while its tables describe far
        // more data.
        EXPECT_LT(bytes.size(), 64 * 1024);
        writeFile(path, bytes);
        try {
            UDIFReader reader(path);
            reader.verify();
            // Reached only when verify passed, which is right only for the case without an
            // expected error.
            EXPECT_EQ(c.error, nullptr);
        } catch (const UDIFError& error) {
            ASSERT_NE(c.error, nullptr) << error.what();
            EXPECT_TRUE(error.message().contains(QLatin1String(c.error))) << error.what();
        }
    }
}

} // namespace
} // namespace vantle::platform::udif
