// Images written by our writer, read back by our reader and by independent readers.

#include "HandMadeImage.h"
#include "Platform/UDIF/CRC32.h"
#include "Platform/UDIF/ImageTrailer.h"
#include "Platform/UDIF/PartitionMap.h"
#include "Platform/UDIF/RawFile.h"
#include "Platform/UDIF/UDIFError.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Platform/UDIF/UDIFWriter.h"
#include "TestDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace vantle::platform::udif {
namespace {

using test::makeTestDisk;
using test::readFile;
using test::run;

// Makes a fresh disk for each format. The image is only named here; each test decides how it gets
// written.
class UDIFFormats : public ::testing::TestWithParam<ImageFormat> {
protected:
    QTemporaryDir folder;
    test::TestDisk disk = makeTestDisk(folder.path());
    QString image = folder.filePath(QStringLiteral("image.dmg"));
};

// Makes the full round trip for one format: the reader must recognise the format, return the
// layout that was written, pass its own checksums and expand to the very bytes of the raw disk.
TEST_P(UDIFFormats, ReadsBackTheSameDiskWithItsFormatAndPartitions) {
    test::writeImage(disk, GetParam(), image);
    UDIFReader reader(image);
    EXPECT_EQ(reader.format(), GetParam());
    EXPECT_EQ(reader.partitions(), disk.layout);
    EXPECT_NO_THROW(reader.verify());

    const QString expanded = folder.filePath(QStringLiteral("expanded.raw"));
    reader.expandTo(expanded);
    EXPECT_EQ(readFile(expanded), readFile(disk.rawPath));

    // The reader hands the volume reader the Apple_HFS partition of the GUID map.
    RawFile raw(expanded);
    const auto partitions = PartitionMap::read(raw);
    // Must be fatal: the checks below use the first entry.
    ASSERT_EQ(partitions.size(), 1u);
    EXPECT_EQ(partitions[0].type, QStringLiteral("Apple_HFS"));
    EXPECT_EQ(partitions[0].offset, disk.volumeOffset);
    EXPECT_EQ(partitions[0].length, uint64_t(disk.volume.size()));
}

TEST_P(UDIFFormats, LeavesNoFileBehindWhenTheSourceFails) {
    class FailingSource : public SectorSource {
    public:
        explicit FailingSource(uint64_t size) : m_size(size) {}
        uint64_t size() const override { return m_size; }
        // Fails only for reads that start beyond 2 MiB, so the writer has already taken in part of
        // the disk when the error comes. The bytes are ones rather than zeros, so the chunks
        // cannot pass as zero fill.
        void read(uint64_t offset, char* buffer, size_t length) override {
            if (offset > (2u << 20))
                throw UDIFError(QStringLiteral("unreadable"));
            memset(buffer, 1, length);
        }
        uint64_t m_size;
    };
    // An earlier file at the target path must survive a failed write unchanged.
    test::writeFile(image, "previous");
    FailingSource source(uint64_t(readFile(disk.rawPath).size()));
    WriteOptions options;
    options.format = GetParam();
    EXPECT_THROW(UDIFWriter::write(source, disk.layout, image, options), UDIFError);
    EXPECT_EQ(readFile(image), QByteArray("previous"));
    // Hidden files are counted as well, so a temporary file left under a dotted name would be
    // noticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // disk.raw, image.dmg
}

// The last argument names each case after its format code. GoogleTest needs these names to be
// unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(AllWritableFormats, UDIFFormats,
                         ::testing::Values(ImageFormat::UDRW, ImageFormat::UDRO, ImageFormat::UDZO,
                                           ImageFormat::UDBZ, ImageFormat::ULMO, ImageFormat::ULFO),
                         [](const auto& info) { return formatCode(info.param).toStdString(); });

// Uses a real HFS+ volume, because 7-Zip is asked to list and extract the files inside it, which
// the generated volume does not have.
class SevenZip : public ::testing::TestWithParam<ImageFormat> {
protected:
    QTemporaryDir folder;
    test::TestDisk disk = test::makeHFSTestDisk(folder.path());
    QString image = folder.filePath(QStringLiteral("image.dmg"));
};

// 7-Zip parses UDIF, the GUID map and the HFS+ volume inside: it must test the image clean,
// give back the volume's bytes as they went in, and the files of the tree the volume holds.
TEST_P(SevenZip, TestsAndExtractsTheVolumeUnchanged) {
    test::writeImage(disk, GetParam(), image);
    const auto tested = run(QStringLiteral("7zz"), {QStringLiteral("t"), image});
    EXPECT_EQ(tested.status, 0) << tested.out.toStdString() << tested.err.toStdString();

    const QString partitions = folder.filePath(QStringLiteral("partitions"));
    // Naming the dmg type makes 7-Zip unpack the image only as far as its partitions, so the
    // volume comes out as one .hfs file and can be compared byte for byte.
    const auto split = run(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-tdmg"),
                                                   QStringLiteral("-o") + partitions, image});
    ASSERT_EQ(split.status, 0) << split.out.toStdString() << split.err.toStdString();
    const QStringList hfs = QDir(partitions).entryList({QStringLiteral("*.hfs")}, QDir::Files);
    // Must be fatal: first() on an empty list is not allowed.
    ASSERT_EQ(hfs.size(), 1) << QDir(partitions).entryList().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(readFile(partitions + QLatin1Char('/') + hfs.first()), disk.volume);

    const QString files = folder.filePath(QStringLiteral("files"));
    const auto extracted =
        run(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-o") + files, image});
    ASSERT_EQ(extracted.status, 0) << extracted.out.toStdString() << extracted.err.toStdString();
    // Looks for each file by its bare name at any depth, since the extracted tree may start below
    // a folder of its own. One file compresses well and the other hardly at all, so both kinds of
    // chunk are covered.
    for (const QString& name : {QStringLiteral("ReadMe.txt"), QStringLiteral("Sub Folder/noise.bin")}) {
        QDirIterator it(files, {QFileInfo(name).fileName()}, QDir::Files, QDirIterator::Subdirectories);
        ASSERT_TRUE(it.hasNext()) << name.toStdString();
        EXPECT_EQ(readFile(it.next()), readFile(disk.sourceTree + QLatin1Char('/') + name))
            << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(ReadOnlyFormats, SevenZip,
                         ::testing::Values(ImageFormat::UDRO, ImageFormat::UDZO, ImageFormat::UDBZ,
                                           ImageFormat::ULMO, ImageFormat::ULFO),
                         [](const auto& info) { return formatCode(info.param).toStdString(); });

// A fixture of its own lets this test run with just two formats. Deriving from UDIFFormats reuses
// the members but does not run that suite's tests again.
class Dmg2Img : public UDIFFormats {};

// Takes the whole disk, partition map included, through a separate program, so an error shared by
// our writer and our reader would still show.
TEST_P(Dmg2Img, ExpandsToTheSameRawDisk) {
    test::writeImage(disk, GetParam(), image);
    const QString raw = folder.filePath(QStringLiteral("dmg2img.raw"));
    const auto result =
        run(QStringLiteral("dmg2img"), {QStringLiteral("-i"), image, QStringLiteral("-o"), raw});
    ASSERT_EQ(result.status, 0) << result.out.toStdString() << result.err.toStdString();
    EXPECT_EQ(readFile(raw), readFile(disk.rawPath));
}

INSTANTIATE_TEST_SUITE_P(ZlibAndBzip2, Dmg2Img, ::testing::Values(ImageFormat::UDZO, ImageFormat::UDBZ),
                         [](const auto& info) { return formatCode(info.param).toStdString(); });

// Converting an image: the zero runs its tables already name are written as one chunk each without
// being read, and independent readers expand the result to the same disk.
TEST(UDIFWriter, ConvertingKeepsKnownZeroRunsAsSingleChunksOtherReadersExpand) {
    QTemporaryDir folder;
    const test::TestDisk disk = test::makeTestDisk(folder.path());
    const QString first = folder.filePath(QStringLiteral("first.dmg"));
    test::writeImage(disk, ImageFormat::UDZO, first);
    // The reader serves as the source of each conversion below, so sectors come out of the first
    // image and not from the raw disk.
    UDIFReader source(first);
    // One target stores compressed chunks and the other is the read-write format, so zero runs are
    // carried over in both kinds.
    for (const ImageFormat format : {ImageFormat::UDBZ, ImageFormat::UDRW}) {
        SCOPED_TRACE(formatCode(format).toStdString());
        const QString converted = folder.filePath(formatCode(format) + QStringLiteral(".dmg"));
        WriteOptions options;
        options.format = format;
        UDIFWriter::write(source, source.coveringLayout(), converted, options);

        UDIFReader reader(converted);
        EXPECT_NO_THROW(reader.verify());
        uint64_t longestChunk = 0;
        // Only the longest chunk in all the tables is kept, so the check asks for at least one
        // chunk beyond the writer's usual size, not for every zero run to be joined.
        for (const BlockTable& table : reader.tables())
            for (const Chunk& chunk : table.chunks)
                longestChunk = std::max(longestChunk, chunk.sectorCount);
        EXPECT_GT(longestChunk, UDIFWriter::kChunkSectors) << "neighbouring zero chunks became one";

        const QString expanded = folder.filePath(QStringLiteral("expanded.raw"));
        reader.expandTo(expanded);
        EXPECT_EQ(readFile(expanded), readFile(disk.rawPath));
        // The stand-in volume is no file system 7-Zip knows, so it is asked for the partitions.
        const QString partitions = folder.filePath(QStringLiteral("partitions-") + formatCode(format));
        // The folder's name carries the format code, so the count of .hfs files below covers this
        // round alone.
        const auto split = run(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-tdmg"),
                                                       QStringLiteral("-o") + partitions, converted});
        ASSERT_EQ(split.status, 0) << split.out.toStdString() << split.err.toStdString();
        const QStringList hfs = QDir(partitions).entryList({QStringLiteral("*.hfs")}, QDir::Files);
        ASSERT_EQ(hfs.size(), 1) << QDir(partitions).entryList().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(readFile(partitions + QLatin1Char('/') + hfs.first()), disk.volume);
        const QString raw = folder.filePath(QStringLiteral("dmg2img.raw"));
        const auto result =
            run(QStringLiteral("dmg2img"), {QStringLiteral("-i"), converted, QStringLiteral("-o"), raw});
        ASSERT_EQ(result.status, 0) << result.out.toStdString() << result.err.toStdString();
        EXPECT_EQ(readFile(raw), readFile(disk.rawPath));
    }
}

// A few hundred bytes claiming 2^40 sectors of zero fill convert at once, not by producing 512 TiB.
TEST(UDIFWriter, AReadWriteImageWrittenInPlaceIsTheOneWrittenFromItsDisk) {
    // Compares two ways to the same image: write() copies from the raw disk, while
    // writeReadWrite() hands the callback the path of a file to fill with the disk's bytes.
    QTemporaryDir folder;
    const test::TestDisk disk = makeTestDisk(folder.path());
    const QString fromDisk = folder.filePath(QStringLiteral("from-disk.dmg"));
    const QString inPlace = folder.filePath(QStringLiteral("in-place.dmg"));
    test::writeImage(disk, ImageFormat::UDRW, fromDisk);
    const QByteArray raw = readFile(disk.rawPath);
    UDIFWriter::writeReadWrite(uint64_t(raw.size()), disk.layout, inPlace, [&](const QString& diskFile) {
        // Opened for reading and writing, and filled from offset 0 with exactly the size announced
        // to writeReadWrite(). The file is closed when the callback returns, before the image is
        // compared.
        RawFile file(diskFile, RawFile::Mode::ReadWrite);
        file.write(0, raw.constData(), size_t(raw.size()));
    });

    // Only the trailer's segment id, new for every image, may differ.
    QByteArray expected = readFile(fromDisk);
    QByteArray written = readFile(inPlace);
    // Must be fatal: the position worked out next is used in both files and fits only if they are
    // equally long.
    ASSERT_EQ(written.size(), expected.size());
    // The trailer is the last kSize bytes of the file, and the id is the 16 bytes at 0x40 within
    // it. Both copies are blanked there, so any other difference still fails the comparison.
    const qsizetype segmentID = written.size() - ImageTrailer::kSize + 0x40;
    expected.replace(segmentID, 16, QByteArray(16, '\0'));
    written.replace(segmentID, 16, QByteArray(16, '\0'));
    EXPECT_EQ(written, expected);
    UDIFReader reader(inPlace);
    EXPECT_EQ(reader.format(), ImageFormat::UDRW);
    EXPECT_EQ(reader.partitions(), disk.layout);
}

// Tries two failures on the same target: a callback that throws, and one that returns normally but
// leaves the disk too long. In both cases the earlier file must stay as it was.
TEST(UDIFWriter, AReadWriteImageWrittenInPlaceAppearsOnlyWhenItsDiskIsWritten) {
    QTemporaryDir folder;
    const test::TestDisk disk = makeTestDisk(folder.path());
    const QString image = folder.filePath(QStringLiteral("image.dmg"));
    test::writeFile(image, "previous");
    const uint64_t diskBytes = uint64_t(readFile(disk.rawPath).size());
    EXPECT_THROW(UDIFWriter::writeReadWrite(diskBytes, disk.layout, image,
                                            [](const QString&) { throw UDIFError(QStringLiteral("full")); }),
                 UDIFError);
    // A disk written longer than its map would put the tables inside the disk.
    EXPECT_THROW(
        UDIFWriter::writeReadWrite(diskBytes, disk.layout, image,
                                   [&](const QString& diskFile) {
                                       // One sector more than announced is enough to be refused.
                                       // The RawFile is a temporary, so it is closed at the end of
                                       // this statement and the new length is in place when the
                                       // callback returns.
                                       RawFile(diskFile, RawFile::Mode::ReadWrite).resize(diskBytes + 512);
                                   }),
        UDIFError);
    EXPECT_EQ(readFile(image), QByteArray("previous"));
    // Checked once after both failures, so a leftover from either one would raise the count.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // disk.raw, image.dmg
}

TEST(CRC32, IsZlibsChecksumPieceByPiece) {
    QByteArray bytes;
    // A fixed pattern with no randomness. The largest product, 99999 * 7919, is 791892081 and
    // stays within an int.
    for (int i = 0; i < 100000; ++i)
        bytes.append(char((i * 7919) >> 3));
    // Splits at 0 and at the full size make one piece empty, which must leave the checksum as it
    // is. The split at 4095 makes both pieces of odd length.
    for (const qsizetype split :
         {qsizetype(0), qsizetype(1), qsizetype(4095), qsizetype(65536), bytes.size()}) {
        // The first piece's result is the starting value for the second, and together they must
        // equal zlib's checksum of all the bytes in one call.
        const uint32_t first = CRC32::update(0, bytes.constData(), size_t(split));
        EXPECT_EQ(CRC32::update(first, bytes.constData() + split, size_t(bytes.size() - split)),
                  uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()))))
            << "split at " << split;
    }
    EXPECT_EQ(CRC32::update(0, "123456789", 9), 0xCBF43926u); // the standard check value
}

TEST(UDIFWriter, ConvertsAnImageOfTerabytesOfZeroFillWithoutReadingThem) {
    // 2^40 sectors of 512 bytes are 2^49 bytes, or 512 TiB, so any step that really produced the
    // zeros would never finish in practice.
    const uint64_t hugeSectors = uint64_t(1) << 40;
    test::HandMadeTable huge{QStringLiteral("huge (Apple_HFS : 1)"), {{ChunkType::ZeroFill, hugeSectors}}};
    // The checksum of the zeros is worked out from their count alone. Setting it as an override
    // before the image is built also keeps handMadeImage() from creating the zeros to checksum
    // them.
    huge.checksumOverride = CRC32::appendZeros(0, hugeSectors * 512);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.dmg"));
    test::writeFile(path, test::handMadeImage({huge}));
    UDIFReader source(path);
    const QString converted = folder.filePath(QStringLiteral("converted.dmg"));
    // The source reports its own layout, so the converted image covers the same sectors.
    UDIFWriter::write(source, source.coveringLayout(), converted, WriteOptions{});

    UDIFReader reader(converted);
    EXPECT_EQ(reader.size(), hugeSectors * 512);
    // Both size checks must be fatal, since the first table and its first chunk are indexed below.
    // One chunk holding all 2^40 sectors shows that the run was passed on whole and not cut into
    // pieces.
    ASSERT_EQ(reader.tables().size(), 1u);
    ASSERT_EQ(reader.tables()[0].chunks.size(), 1u);
    EXPECT_EQ(reader.tables()[0].chunks[0].type, ChunkType::ZeroFill);
    EXPECT_EQ(reader.tables()[0].chunks[0].sectorCount, hugeSectors);
    // Verifying must also deal with the run by its length, or this call would not return in
    // reasonable time.
    EXPECT_NO_THROW(reader.verify());
}

// Both images come from the same raw disk and differ only in the zlib level, so a smaller file is
// the result of that level alone. The better compressed image must still pass its checksums.
TEST(UDIFWriter, HigherZlibLevelsWriteSmallerImagesThatReadTheSame) {
    QTemporaryDir folder;
    const auto disk = makeTestDisk(folder.path());
    const QString fast = folder.filePath(QStringLiteral("1.dmg"));
    const QString best = folder.filePath(QStringLiteral("9.dmg"));
    test::writeImage(disk, ImageFormat::UDZO, fast, 1);
    test::writeImage(disk, ImageFormat::UDZO, best, 9);
    EXPECT_LT(readFile(best).size(), readFile(fast).size());
    UDIFReader reader(best);
    EXPECT_NO_THROW(reader.verify());
}

} // namespace
} // namespace vantle::platform::udif

namespace vantle::platform::udif {
namespace {

// Macs bring images whose disk has a GUID map, an Apple map or no map at all; the volume
// reader must be handed the HFS+ volume's offset in each, read straight from the image.
TEST(PartitionMap, FindsTheHFSVolumeWithGUIDOrAppleMapOrNone) {
    QTemporaryDir folder;
    // This also leaves hybrid.iso in the folder, the xorriso result with an Apple partition map,
    // which the second case uses as its disk.
    const auto disk = test::makeHFSTestDisk(folder.path());
    const QString bare = folder.filePath(QStringLiteral("bare.raw"));
    test::writeFile(bare, disk.volume);
    // Each case pairs a raw disk with the byte offset where its volume must be found. In the
    // hybrid that is sector 128, or 65536 bytes in, and without a map the volume starts at 0.
    const struct {
        const char* what;
        QString raw;
        uint64_t volumeOffset;
    } disks[] = {
        {"GUID", disk.rawPath, disk.volumeOffset},
        {"Apple partition map", folder.filePath(QStringLiteral("hybrid.iso")), 128 * 512},
        {"no map", bare, 0},
    };
    for (const auto& d : disks) {
        SCOPED_TRACE(d.what);
        RawFile raw(d.raw);
        const QString image = folder.filePath(QStringLiteral("whole.dmg"));
        WriteOptions options;
        options.format = ImageFormat::UDZO;
        // The raw disk goes in as a single entry that spans all its sectors, map included. The
        // image's own tables therefore do not tell where the volume lies, and it has to be found
        // from the disk's content.
        UDIFWriter::write(raw, {{QStringLiteral("whole disk (Apple_HFS : 0)"), 0, 0x50, 0, raw.size() / 512}},
                          image, options);
        UDIFReader reader(image);
        // The lookup reads through the compressed image, so no raw copy has to be expanded first.
        const auto volume = PartitionMap::hfsVolume(reader);
        ASSERT_TRUE(volume.has_value());
        EXPECT_EQ(volume->offset, d.volumeOffset);
        QByteArray bytes(qsizetype(volume->length), '\0');
        reader.read(volume->offset, bytes.data(), size_t(bytes.size()));
        // Compares only as many bytes as the volume found here has: disk.volume may be longer,
        // because it was padded with zeros to fit the GUID layout.
        EXPECT_EQ(bytes, disk.volume.left(bytes.size()));
    }
}

} // namespace
} // namespace vantle::platform::udif
