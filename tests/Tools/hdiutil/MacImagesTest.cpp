// Images as Macs make them, built byte by byte, through our hdiutil's verify, imageinfo and
// attach, and through 7-Zip where it can read them.

#include "HandMadeImage.h"
#include "Platform/UDIF/CRC32.h"
#include "Platform/UDIF/ChunkCodec.h"
#include "Platform/UDIF/PartitionEntry.h"
#include "TestDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace vantle::hdiutil {
namespace {

using namespace platform::udif;
using test::HandMadeChunk;
using test::HandMadeTable;
using test::readFile;
using test::writeFile;

test::ProcessResult hdiutil(const QStringList& arguments) {
    return test::run(test::toolPath(QStringLiteral("hdiutil")), arguments);
}

// The bytes as a chunk of `type` stores them, packed at level 6. The codec is used without a null
// check, so `type` must be one that ChunkCodecs::find knows. A failed compress is only recorded by
// EXPECT_TRUE: the caller still gets whatever `out` holds and the test goes on.
QByteArray packed(ChunkType type, const QByteArray& bytes) {
    QByteArray out;
    EXPECT_TRUE(ChunkCodecs::find(type)->compress(bytes.constData(), size_t(bytes.size()), 6, out));
    return out;
}

// The disk in a Mac's layout: one table per entry of the GUID map, 256 KiB chunks, all-zero
// chunks stored as `zeros` (ignore, as a Mac stores free blocks, or zero fill), the rest
// packed by `pack` under `kind`.
QByteArray macImage(const QByteArray& disk, const std::vector<PartitionEntry>& layout, ChunkType zeros,
                    ChunkType kind, const std::function<QByteArray(const QByteArray&)>& pack) {
    std::vector<HandMadeTable> tables;
    for (const PartitionEntry& entry : layout) {
        HandMadeTable table(entry.name, {});
        // 0x200 sectors of 512 bytes make one 256 KiB chunk, and the last takes what remains: an
        // entry of 1000 sectors gives chunks of 512 and 488. `at` counts from the entry's own
        // start, so firstSector is added to find the bytes in the disk.
        for (uint64_t at = 0; at < entry.sectorCount; at += 0x200) {
            const uint64_t count = std::min<uint64_t>(0x200, entry.sectorCount - at);
            const QByteArray bytes =
                disk.mid(qsizetype((entry.firstSector + at) * 512), qsizetype(count * 512));
            // An all-zero chunk is recorded by its sector count alone, while a packed one is given
            // both its stored form and the plain bytes.
            if (bytes.count('\0') == bytes.size())
                table.chunks.emplace_back(zeros, count);
            else
                table.chunks.emplace_back(kind, pack(bytes), bytes);
        }
        tables.push_back(std::move(table));
    }
    return test::handMadeImage(tables);
}

// A GUID map whose one partition has APFS's type and begins with a container superblock.
QByteArray apfsDisk(QByteArray disk) {
    static const unsigned char kAPFSType[16] = {0xEF, 0x57, 0x34, 0x7C, 0x00, 0x00, 0xAA, 0x11,
                                                0xAA, 0x11, 0x00, 0x30, 0x65, 0x43, 0xEC, 0xAC};
    memcpy(disk.data() + 1024, kAPFSType, 16);
    // The checksum covers the whole array of 128 entries of 128 bytes, though only the first
    // entry's type changed.
    const uint32_t entriesCRC = CRC32::update(0, disk.constData() + 1024, 128 * 128);
    qToLittleEndian(entriesCRC, disk.data() + 512 + 88);
    // The header's checksum comes last because the header holds the entries' checksum, stored just
    // above. Its own field counts as zero while the 92 bytes are summed, so it is cleared first;
    // otherwise the old value would enter the sum.
    qToLittleEndian(uint32_t(0), disk.data() + 512 + 16);
    qToLittleEndian(CRC32::update(0, disk.constData() + 512, 92), disk.data() + 512 + 16);
    const qsizetype partition = 40 * 512;
    // An HFS+ volume header lies 1024 bytes into its volume, so clearing 2048 bytes removes it and
    // the partition can no longer pass for HFS+.
    disk.replace(partition, 2048, QByteArray(2048, '\0'));
    disk.replace(partition + 32, 4, "NXSB");
    return disk;
}

class MacImages : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Declared after `folder`, because its initializer needs the path of a folder that already
    // exists. The test also reads hybrid.iso from there without writing it, so it relies on this
    // call to leave it.
    test::TestDisk disk = test::makeHFSTestDisk(folder.path());
};

TEST_F(MacImages, VerifyImageinfoAndAttachGiveTheMacsResults) {
    const QByteArray raw = readFile(disk.rawPath);
    const auto zlib = [](const QByteArray& b) { return packed(ChunkType::Zlib, b); };
    QByteArray bareAPFS(1 << 20, '\0');
    bareAPFS.replace(32, 4, "NXSB");
    const uint64_t hugeSectors = uint64_t(1) << 40;
    HandMadeTable huge(QStringLiteral("huge (Apple_HFS : 1)"), {{ChunkType::ZeroFill, hugeSectors}});
    // 2^40 sectors are 2^49 bytes (512 TiB), far too many to build in memory, so the checksum is
    // worked out from the length instead of from data.
    huge.checksumOverride = CRC32::appendZeros(0, hugeSectors * 512);
    const QByteArray zeros(8 << 20, '\0');
    QByteArray bzip2;
    ASSERT_TRUE(
        ChunkCodecs::find(ChunkType::Bzip2)->compress(zeros.constData(), size_t(zeros.size()), 9, bzip2));
    HandMadeTable shared(QStringLiteral("shared (Apple_HFS : 1)"), {});
    // The first chunk brings the stored stream (-1), and the other 29 point back to chunk 0. One
    // small stream thus stands for 30 times 8 MiB, 240 MiB in all.
    for (int i = 0; i < 30; ++i)
        shared.chunks.emplace_back(ChunkType::Bzip2, bzip2, zeros, i == 0 ? -1 : 0);

    const char* kValid = "VALID";
    const char* kNothing = "nothing to verify";
    const char* kAttached = "";
    // Each command has its own expectation, as one may succeed where another refuses: the
    // 2^40-sector image verifies and reports UDRO, yet attach finds no HFS+ volume in it. Cases
    // that expect kAttached must hold the fixture's volume, because its ReadMe.txt is compared
    // after the attach.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* verify; // a line of the output on success, else the error's words
        bool verifies;
        const char* format; // null: imageinfo fails with the verify words
        const char* attach; // kAttached, or the error's words
        bool sevenZip;
    } cases[] = {
        {"ignore chunks, zlib", macImage(raw, disk.layout, ChunkType::Ignore, ChunkType::Zlib, zlib), kValid,
         true, "UDZO", kAttached, true},
        {"zero fill, zlib", macImage(raw, disk.layout, ChunkType::ZeroFill, ChunkType::Zlib, zlib), kValid,
         true, "UDZO", kAttached, true},
        {"ADC", macImage(raw, disk.layout, ChunkType::Ignore, ChunkType::ADC, test::adcLiterals), kValid,
         true, "UDCO", kAttached, true},
        {"raw bare HFS+ volume", disk.volume, kNothing, true, "RAW*", kAttached, true},
        {"raw disk with a GUID map", raw, kNothing, true, "RAW*", kAttached, true},
        {"raw disk with an Apple map", readFile(folder.filePath(QStringLiteral("hybrid.iso"))), kNothing,
         true, "RAW*", kAttached, true},
        {"APFS partition", macImage(apfsDisk(raw), disk.layout, ChunkType::Ignore, ChunkType::Zlib, zlib),
         kValid, true, "UDZO", "APFS volumes cannot be read here", false},
        {"raw APFS container", bareAPFS, kNothing, true, "RAW*", "APFS volumes cannot be read here", false},
        {"encrypted", QByteArray("encrcdsa") + QByteArray(8192, 'e'), "encrypted images cannot be read here",
         false, nullptr, "encrypted images cannot be read here", false},
        {"encrypted, old layout", QByteArray(8192, 'e') + QByteArray("cdsaencr"),
         "encrypted images cannot be read here", false, nullptr, "encrypted images cannot be read here",
         false},
        {"2^40 sectors of zero fill", test::handMadeImage({huge}), kValid, true, "UDRO",
         "holds no HFS+ volume", false},
        {"thirty chunks sharing one bzip2 stream", test::handMadeImage({shared}),
         "share the same stored bytes", false, nullptr, "share the same stored bytes", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString image = folder.filePath(QStringLiteral("mac.dmg"));
        writeFile(image, c.bytes);

        const auto verified = hdiutil({QStringLiteral("verify"), image});
        EXPECT_EQ(verified.status == 0, c.verifies) << verified.err.toStdString();
        // Both streams are searched, since `verify` holds either a line of the normal output or
        // the words of an error.
        EXPECT_TRUE(QByteArray(verified.out + verified.err).contains(c.verify))
            << verified.out.toStdString() << verified.err.toStdString();

        const auto info = hdiutil({QStringLiteral("imageinfo"), QStringLiteral("-plist"), image});
        if (c.format) {
            EXPECT_EQ(info.status, 0) << info.err.toStdString();
            EXPECT_TRUE(info.out.contains(QByteArray("<string>" + QByteArray(c.format) + "</string>")))
                << info.out.toStdString();
        } else {
            EXPECT_NE(info.status, 0);
            EXPECT_TRUE(info.err.contains(c.verify)) << info.err.toStdString();
        }

        const QString mount = folder.filePath(QStringLiteral("mount"));
        QDir().mkpath(mount);
        // -readwrite: images that cannot take changes attach read-only, as on the Mac.
        const auto attached = hdiutil({QStringLiteral("attach"), image, QStringLiteral("-mountpoint"), mount,
                                       QStringLiteral("-nobrowse"), QStringLiteral("-noautoopen"),
                                       QStringLiteral("-readwrite")});
        if (*c.attach == '\0') {
            // Fatal, unlike the checks around it: what follows reads and writes in the mounted
            // folder, so a failed attach ends the test and the remaining cases do not run.
            ASSERT_EQ(attached.status, 0) << attached.err.toStdString();
            EXPECT_EQ(readFile(mount + QStringLiteral("/ReadMe.txt")),
                      readFile(disk.sourceTree + QStringLiteral("/ReadMe.txt")));
            writeFile(mount + QStringLiteral("/scribble"), "not kept");
            EXPECT_EQ(hdiutil({QStringLiteral("detach"), mount}).status, 0);
            // Byte for byte the same after a change and a detach, which matters most for the raw
            // images: they store the volume unpacked, and -readwrite was asked for.
            EXPECT_EQ(readFile(image), c.bytes);
        } else {
            EXPECT_NE(attached.status, 0);
            EXPECT_TRUE(attached.err.contains(c.attach)) << attached.err.toStdString();
        }
        // Holds after a detach and after a refused attach alike. The next case mounts on the same
        // folder, so leftovers would mix with its files.
        EXPECT_TRUE(QDir(mount).isEmpty());

        if (c.sevenZip) {
            // The images come from this project's own test code, so a second, independent reader
            // shows that they are well formed and not merely accepted by our tool.
            const auto tested = test::run(QStringLiteral("7zz"), {QStringLiteral("t"), image});
            EXPECT_EQ(tested.status, 0) << tested.out.toStdString() << tested.err.toStdString();
        }
    }
}

} // namespace
} // namespace vantle::hdiutil
