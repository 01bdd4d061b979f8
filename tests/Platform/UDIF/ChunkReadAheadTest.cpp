// Chunks expanded ahead on every core: the reader gives the same bytes in any order of reads,
// and a damaged image still fails at its first damaged chunk in disk order, or when cancelled.

#include "Platform/CancellationError.h"
#include "Platform/UDIF/CRC32.h"
#include "Platform/UDIF/ImageTrailer.h"
#include "Platform/UDIF/UDIFError.h"
#include "Platform/UDIF/UDIFReader.h"
#include "TestDisk.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace vantle::platform::udif {
namespace {

using test::readFile;

// Each test gets a zlib image of the same disk, along with the raw bytes to compare against. The
// members build on one another in the order declared: the folder, the disk written into it, then
// the bytes read back from that disk.
class ChunkReadAhead : public ::testing::Test {
protected:
    QTemporaryDir folder;
    test::TestDisk disk = test::makeTestDisk(folder.path());
    QByteArray raw = readFile(disk.rawPath);
    QString image = folder.filePath(QStringLiteral("image.dmg"));
    QString expanded = folder.filePath(QStringLiteral("expanded.raw"));

    void SetUp() override { test::writeImage(disk, ImageFormat::UDZO, image); }
};

TEST_F(ChunkReadAhead, GivesTheDisksBytesReadInOrderInJumpsAndBackwards) {
    UDIFReader reader(image);
    const uint64_t size = uint64_t(raw.size());
    std::vector<std::pair<uint64_t, uint64_t>> reads; // offset, length
    // Pieces of 100000 bytes are no multiple of 512, so most reads begin and end inside a sector.
    for (uint64_t at = 0; at < size; at += 100000)
        reads.emplace_back(at, std::min<uint64_t>(100000, size - at));
    // Walks from the end to the start. The last step takes what is left: with end at 200000 it
    // reads 200000 bytes from offset 0.
    for (uint64_t end = size; end > 0; end -= std::min<uint64_t>(end, 300000))
        reads.emplace_back(end - std::min<uint64_t>(end, 300000), std::min<uint64_t>(end, 300000));
    // A fixed seed repeats the same jumps on every run, so a failure can be reproduced.
    QRandomGenerator random(7);
    for (int i = 0; i < 200; ++i) {
        const uint64_t offset = random.bounded(quint64(size));
        // bounded(n) gives 0 to n - 1, so adding one gives a length of 1 to n. The offset is below
        // size, which leaves at least one byte, and no read is empty or passes the end.
        reads.emplace_back(offset, random.bounded(quint64(std::min<uint64_t>(size - offset, 700000))) + 1);
    }
    QByteArray bytes;
    for (const auto& [offset, length] : reads) {
        bytes.resize(qsizetype(length));
        reader.read(offset, bytes.data(), size_t(length));
        ASSERT_EQ(bytes, raw.mid(qsizetype(offset), qsizetype(length))) << offset << " " << length;
    }

    // Uses the reader that has just served the scattered reads, so anything it kept from them must
    // not disturb a full expansion.
    reader.expandTo(expanded, {}, /*verifying=*/true);
    EXPECT_EQ(readFile(expanded), raw);
}

TEST_F(ChunkReadAhead, ReportsTheFirstDamagedChunkInDiskOrder) {
    std::vector<ChunkLocation> zlibChunks;
    {
        UDIFReader reader(image);
        // A chunk's first sector counts from the start of its table, and its data offset from
        // those of the table and the data fork, so the sums give places on the disk and in the
        // file.
        for (const BlockTable& table : reader.tables())
            for (const Chunk& chunk : table.chunks)
                if (chunk.type == ChunkType::Zlib)
                    zlibChunks.push_back(
                        {chunk.type, table.firstSector + chunk.firstSector, chunk.sectorCount,
                         reader.trailer().dataForkOffset + table.dataOffset + chunk.dataOffset,
                         chunk.dataLength});
    }
    // Must be fatal: indexes 2 and 5 are used below.
    ASSERT_GE(zlibChunks.size(), 6u);
    // Two chunks far apart are damaged, the later one more gravely; the data fork's checksum is
    // made to match, so that only expanding the chunks finds the damage.
    QByteArray bytes = readFile(image);
    const ChunkLocation& first = zlibChunks[2];
    const ChunkLocation& later = zlibChunks[5];
    // The first damaged chunk still begins as a valid zlib stream and breaks only half way, while
    // the later one, all zeros, fails at its header. Work on several cores may thus hit the later
    // failure first, yet the earlier chunk must be the one reported.
    bytes.replace(qsizetype(first.fileOffset + first.length / 2), 16, QByteArray(16, '\x5a'));
    bytes.replace(qsizetype(later.fileOffset), qsizetype(later.length),
                  QByteArray(qsizetype(later.length), '\0'));
    ImageTrailer trailer = ImageTrailer::decode(bytes.right(ImageTrailer::kSize));
    trailer.dataChecksum =
        CRC32::update(0, bytes.constData() + trailer.dataForkOffset, trailer.dataForkLength);
    bytes.replace(bytes.size() - ImageTrailer::kSize, ImageTrailer::kSize, trailer.encode());
    test::writeFile(image, bytes);

    const QString expected = QStringLiteral("sector %1 cannot be expanded").arg(first.firstSector);
    const struct {
        const char* what;
        std::function<void(UDIFReader&)> work;
    } cases[] = {
        {"verify", [](UDIFReader& reader) { reader.verify(); }},
        {"expand", [&](UDIFReader& reader) { reader.expandTo(expanded); }},
        {"expand while verifying", [&](UDIFReader& reader) { reader.expandTo(expanded, {}, true); }},
    };
    // A fresh reader for each case keeps one failure from affecting the next. An exception of
    // another type is not caught here and fails the test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UDIFReader reader(image);
        try {
            c.work(reader);
            ADD_FAILURE() << "no error";
        } catch (const UDIFError& error) {
            EXPECT_TRUE(error.message().contains(expected)) << error.message().toStdString();
        }
    }
}

TEST_F(ChunkReadAhead, StopsWhenCancelled) {
    UDIFReader reader(image);
    // Stops once the first piece of work has been reported.
    int reports = 0;
    Progress progress;
    progress.advanced = [&](double) { ++reports; };
    progress.cancelled = [&] { return reports > 0; };
    EXPECT_THROW(reader.verify(progress), CancellationError);
    // Exactly one report means that cancellation was noticed before a second piece was reported.
    EXPECT_EQ(reports, 1);
    // Without this reset the second run would be cancelled from its start, and the count would
    // still read 1 with nothing reported.
    reports = 0;
    EXPECT_THROW(reader.expandTo(expanded, progress, true), CancellationError);
    EXPECT_EQ(reports, 1);
}

} // namespace
} // namespace vantle::platform::udif
