// A write-back in place gives the volume the full rewrite gives; only where file data lies may
// differ. Untouched files keep their blocks, everything else lands in free ones, and whatever it
// cannot do safely in place it leaves to the full rewrite.
#include "Platform/Binary/ByteOrder.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"
#include "Platform/HFSPlus/VolumeHeader.h"
#include "Platform/HFSPlus/VolumeReader.h"
#include "Platform/HFSPlus/VolumeWriter.h"
#include "VolumeFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform::hfsplus {
namespace {

using namespace testing;
using namespace format;

constexpr uint32_t kBlock = 4096;
const QByteArray kBigFile = "App.app/Contents/MacOS/App";

QByteArray noise(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

const VolumeItem& itemAt(const VolumeReader& reader, const QByteArray& path) {
    for (const VolumeItem& item : reader.items())
        if (item.path == path)
            return item;
    throw std::runtime_error("no item " + path.toStdString());
}

// Everything a Mac sees of a volume, item by item: records, fork sizes, contents, attributes.
// Access dates are left out: each write-back reads the folders and links, which moves theirs.
std::string macView(const QString& image) {
    VolumeReader reader(image, 0);
    const VolumeInfo& v = reader.volume();
    std::ostringstream out;
    out << v.name.toStdString() << ' ' << v.created << ' ' << v.writeCount << ' ' << v.nextCatalogID << ' '
        << v.fileCount << ' ' << v.folderCount << ' ' << v.finderInfo.toHex().toStdString() << '\n';
    for (const VolumeItem& item : reader.items()) {
        out << item.path.toStdString() << " kind " << int(item.kind) << " parent " << item.parentID << " id "
            << item.id << " flags " << item.flags << " dates " << item.created << ' ' << item.contentModified
            << ' ' << item.attributesModified << ' ' << item.backedUp << ' ' << item.dateAdded << " owner "
            << item.owner << ':' << item.group << " mode " << item.mode << " admin " << int(item.adminFlags)
            << " ownerFlags " << int(item.ownerFlags) << " encoding " << item.textEncoding << " finder "
            << item.finderInfo.toHex().toStdString();
        if (item.kind != VolumeItem::Kind::Folder) {
            out << " data " << item.dataFork.logicalSize << ' '
                << QCryptographicHash::hash(reader.read(item, false), QCryptographicHash::Sha256)
                       .toHex()
                       .toStdString();
            out << " resource " << item.resourceFork.logicalSize;
            if (item.kind == VolumeItem::Kind::File)
                out << ' ' << reader.read(item, true).toHex().left(64).toStdString();
        }
        for (const auto& [name, value] : reader.attributes(item))
            out << ' ' << name.toStdString() << '=' << value.toHex().toStdString();
        out << '\n';
    }
    return out.str();
}

// The allocation bitmap the image's volume header points to.
std::vector<bool> usedBlocks(const QString& image) {
    const QByteArray bytes = readAll(image);
    const auto* header = reinterpret_cast<const uint8_t*>(bytes.constData()) + kHeaderOffset;
    const uint32_t total = binary::loadBE32(header + header::kTotalBlocks);
    const ForkData bitmapFork = ForkData::parse(header + header::kAllocationFile);
    const auto* bitmap = reinterpret_cast<const uint8_t*>(bytes.constData()) +
                         uint64_t(bitmapFork.extents[0].startBlock) * kBlock;
    std::vector<bool> used(total);
    for (uint32_t b = 0; b < total; ++b)
        used[b] = (bitmap[b / 8] >> (7 - b % 8)) & 1;
    return used;
}

class InPlaceWriteBack : public ::testing::Test {
protected:
    void SetUp() override {
        const QString source = m_folder.filePath(QStringLiteral("source"));
        const QString app = source + QStringLiteral("/App.app/Contents");
        makeFile(source + QLatin1Char('/') + QString::fromLatin1(kBigFile), noise(3 << 20, 1), 0755);
        makeFile(app + QStringLiteral("/Info.plist"), "<plist/>");
        setAttribute(app + QStringLiteral("/Info.plist"), QStringLiteral("com.apple.quarantine"), "q");
        makeFile(app + QStringLiteral("/Resources/Icon\r"), "");
        setAttribute(app + QStringLiteral("/Resources/Icon\r"), QStringLiteral("com.apple.ResourceFork"),
                     noise(2000, 2));
        makeFile(source + QStringLiteral("/same-a.bin"), noise(20000, 3));
        makeFile(source + QStringLiteral("/same-b.bin"), noise(20000, 4));
        makeFile(source + QStringLiteral("/.background/background.tiff"), noise(40000, 5));
        makeFile(source + QStringLiteral("/Extras/more.bin"), noise(100000, 6));
        makeLink(source + QStringLiteral("/Applications"), "/Applications");
        m_image = m_folder.filePath(QStringLiteral("volume.img"));
        VolumeWriter::write(source, m_image, 0, {QStringLiteral("Demo"), 16u << 20, {}, false});
        m_attached = m_folder.filePath(QStringLiteral("attached"));
        QDir().mkpath(m_attached);
        VolumeReader(m_image, 0).extract(m_attached);
    }

    // What an export does on the attached volume: a .DS_Store, the root's Finder info, and two
    // folders gone.
    void makeTheBuildsChanges() {
        makeFile(m_attached + QStringLiteral("/.DS_Store"), noise(6148, 7));
        QByteArray info(32, '\0');
        info[8] = 0x04;
        setAttribute(m_attached, QStringLiteral("com.apple.FinderInfo"), info);
        QDir(m_attached + QStringLiteral("/Extras")).removeRecursively();
    }

    QString copyOfImage(const QString& name) {
        const QString copy = m_folder.filePath(name);
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(m_image, copy));
        return copy;
    }

    Extent firstExtent(const QString& image, const QByteArray& path) {
        return itemAt(VolumeReader(image, 0), path).dataFork.extents[0];
    }

    // The tree a volume holds, extracted by our reader.
    TreeState extracted(const QString& image, const QString& name) {
        const QString into = m_folder.filePath(name);
        QDir().mkpath(into);
        VolumeReader(image, 0).extract(into);
        return readTree(into);
    }

    QTemporaryDir m_folder;
    QString m_image, m_attached;
};

TEST_F(InPlaceWriteBack, GivesTheVolumeOfTheFullRewriteLeavingUntouchedDataWhereItLies) {
    const QByteArray removedPath = "Extras/more.bin";
    const Extent removed = firstExtent(m_image, removedPath);
    makeTheBuildsChanges();
    const QString inPlace = copyOfImage(QStringLiteral("in-place.img"));
    const QString full = copyOfImage(QStringLiteral("full.img"));
    ASSERT_TRUE(VolumeWriter::writeBackInPlace(m_attached, inPlace, 0));
    VolumeWriter::writeBack(m_attached, full, 0);

    EXPECT_EQ(macView(inPlace), macView(full));
    EXPECT_EQ(firstExtent(inPlace, kBigFile), firstExtent(m_image, kBigFile));
    EXPECT_EQ(extracted(inPlace, QStringLiteral("again")), readTree(m_attached));

    // Free space reads as zeros, and what only the old volume used is a hole again.
    const QByteArray bytes = readAll(inPlace);
    const std::vector<bool> used = usedBlocks(inPlace);
    for (size_t b = 0; b < used.size(); ++b) {
        if (!used[b]) {
            ASSERT_EQ(bytes.mid(qsizetype(b) * kBlock, kBlock).count('\0'), kBlock) << "free block " << b;
        }
    }
    const int fd = ::open(QFile::encodeName(inPlace).constData(), O_RDONLY);
    const off_t start = off_t(removed.startBlock) * kBlock;
    EXPECT_EQ(::lseek(fd, start, SEEK_HOLE), start);
    ::close(fd);

    if (QStandardPaths::findExecutable(QStringLiteral("7zz")).isEmpty())
        GTEST_SKIP() << "7zz is not installed";
    // Both extracted into the same folder: 7-Zip makes absolute link targets point inside it.
    auto sevenZipTree = [&](const QString& image) {
        const QString out = m_folder.filePath(QStringLiteral("7z"));
        QDir(out).removeRecursively();
        QByteArray output;
        EXPECT_EQ(run(QStringLiteral("7zz"), {QStringLiteral("t"), image}, &output), 0)
            << output.toStdString();
        EXPECT_EQ(
            run(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-o") + out, image}, &output), 0)
            << output.toStdString();
        return readTree(out);
    };
    EXPECT_EQ(sevenZipTree(inPlace), sevenZipTree(full));
}

// A file whose contents changed is copied anew, even at its old size and dates; so are files
// whose records claim the same blocks, which would otherwise show one's bytes as the other's.
TEST_F(InPlaceWriteBack, ChangedOrSharedForksAreWrittenAnew) {
    const QString changed = m_attached + QStringLiteral("/.background/background.tiff");
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(changed).constData(), &before), 0);
    makeFile(changed, noise(40000, 8));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(changed).constData(), times, 0), 0);
    ASSERT_TRUE(ExtractedVolume::load(m_attached));
    auto manifest = *ExtractedVolume::load(m_attached); // a copy to change
    manifest.items[QStringLiteral("same-b.bin")].placed->dataFork =
        manifest.items[QStringLiteral("same-a.bin")].placed->dataFork;
    manifest.save(m_attached);
    const QString image = copyOfImage(QStringLiteral("changed.img"));
    ASSERT_TRUE(VolumeWriter::writeBackInPlace(m_attached, image, 0));

    EXPECT_EQ(extracted(image, QStringLiteral("again")), readTree(m_attached));
    EXPECT_EQ(firstExtent(image, kBigFile), firstExtent(m_image, kBigFile));
    for (const QByteArray path : {".background/background.tiff", "same-a.bin", "same-b.bin"})
        EXPECT_NE(firstExtent(image, path), firstExtent(m_image, path)) << path.toStdString();
}

// Each case leaves the in-place write-back unable to go on: it writes nothing, and the full
// rewrite that follows gives the folder's tree.
TEST_F(InPlaceWriteBack, WhatCannotBeDoneInPlaceIsLeftToTheFullRewrite) {
    using Prepare = std::function<void(const QString& attached, const QString& image)>;
    const std::vector<std::pair<const char*, Prepare>> cases{
        {"a record made before in-place write-backs",
         [](const QString& attached, const QString&) {
             auto manifest = *ExtractedVolume::load(attached); // a copy to change
             manifest.volume.allocationFile.reset();
             for (auto& [path, item] : manifest.items)
                 item.placed.reset();
             manifest.save(attached);
         }},
        {"not enough room above the blocks in use",
         [](const QString& attached, const QString&) {
             QFile::remove(attached + QLatin1Char('/') + QString::fromLatin1(kBigFile));
             makeFile(attached + QStringLiteral("/large.bin"), noise(13 << 20, 9));
         }},
        {"the image already holds a later write-back",
         [](const QString& attached, const QString& image) {
             makeFile(attached + QStringLiteral("/.DS_Store"), noise(6148, 10));
             ASSERT_TRUE(VolumeWriter::writeBackInPlace(attached, image, 0));
             makeFile(attached + QStringLiteral("/.DS_Store"), noise(6148, 11));
         }},
    };
    int n = 0;
    for (const auto& [what, prepare] : cases) {
        SCOPED_TRACE(what);
        const QString attached = m_folder.filePath(QStringLiteral("attached-%1").arg(++n));
        QDir().mkpath(attached);
        VolumeReader(m_image, 0).extract(attached);
        const QString image = copyOfImage(QStringLiteral("case-%1.img").arg(n));
        prepare(attached, image);
        const QByteArray before = readAll(image);
        EXPECT_FALSE(VolumeWriter::writeBackInPlace(attached, image, 0));
        EXPECT_EQ(readAll(image), before);
        VolumeWriter::writeBack(attached, image, 0);
        EXPECT_EQ(extracted(image, QStringLiteral("again-%1").arg(n)), readTree(attached));
    }
}

} // namespace
} // namespace vantle::platform::hfsplus
