#include "Platform/Binary/ByteOrder.h"
#include "Platform/HFSPlus/CompressedFile.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"
#include "Platform/HFSPlus/VolumeHeader.h"
#include "Platform/HFSPlus/VolumeReader.h"
#include "Platform/HFSPlus/VolumeWriter.h"
#include "Support/SmallDisk.h"
#include "VolumeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace vantle::platform::hfsplus {
namespace {

using namespace testing;
using namespace format;
using namespace binary;

// A small volume as bytes, with the means to damage it the way a crafted file would.
struct Image {
    QByteArray bytes;

    uint8_t* at(qsizetype offset) { return reinterpret_cast<uint8_t*>(bytes.data()) + offset; }
    uint8_t* header() { return at(1024); }
    qsizetype catalogOffset() { return qsizetype(loadBE32(header() + header::kCatalogFile + 16)) * 4096; }
    // The catalog record (not the thread) of the item with this name.
    qsizetype keyOf(const std::u16string& name) {
        QByteArray pattern(2 + 2 * qsizetype(name.size()), '\0');
        storeBE16(pattern.data(), uint16_t(name.size()));
        for (size_t i = 0; i < name.size(); ++i)
            storeBE16(pattern.data() + 2 + 2 * i, name[i]);
        for (qsizetype p = bytes.indexOf(pattern, catalogOffset()); p >= 0; p = bytes.indexOf(pattern, p + 1))
            if (loadBE16(at(p - 6)) == 6 + 2 * name.size())
                return p - 6;
        ADD_FAILURE() << "no record named " << QString::fromStdU16String(name).toStdString();
        return 0;
    }
    uint8_t* recordOf(const std::u16string& name) {
        const qsizetype key = keyOf(name);
        return at(key + 2 + loadBE16(at(key)));
    }
    // The fork data of the attribute value with this name, kept in blocks.
    uint8_t* valueForkOf(const std::u16string& name) {
        QByteArray pattern(2 + 2 * qsizetype(name.size()), '\0');
        storeBE16(pattern.data(), uint16_t(name.size()));
        for (size_t i = 0; i < name.size(); ++i)
            storeBE16(pattern.data() + 2 + 2 * i, name[i]);
        const qsizetype tree = qsizetype(loadBE32(header() + header::kAttributesFile + 16)) * 4096;
        const qsizetype key = bytes.indexOf(pattern, tree) - 12;
        EXPECT_GE(key, tree) << "no attribute named " << QString::fromStdU16String(name).toStdString();
        uint8_t* data = at(key + 2 + loadBE16(at(key)));
        EXPECT_EQ(loadBE32(data), kAttributeForkData);
        return data + 8;
    }
    // Marks the volume journaled, its journal info block and journal in blocks near its end;
    // returns where the journal header goes.
    uint8_t* addJournal() {
        storeBE32(header() + header::kAttributes,
                  loadBE32(header() + header::kAttributes) | kVolumeJournaled);
        const uint32_t block = loadBE32(header() + header::kTotalBlocks) - 4;
        storeBE32(header() + header::kJournalInfoBlock, block);
        storeBE32(at(qsizetype(block) * 4096), 1);
        storeBE64(at(qsizetype(block) * 4096 + 36), uint64_t(block + 1) * 4096);
        storeBE64(at(qsizetype(block) * 4096 + 44), 4096);
        return at(qsizetype(block + 1) * 4096);
    }
    void rename(const std::u16string& from, const std::u16string& to) {
        const qsizetype key = keyOf(from);
        for (size_t i = 0; i < to.size(); ++i)
            storeBE16(at(key + 8 + 2 * qsizetype(i)), to[i]);
    }
};

// Flags the file `name` of the volume in `path` as compressed, as a Mac does for a file whose
// contents live in its com.apple.decmpfs attribute (and resource fork).
void markCompressed(const QString& path, const std::u16string& name) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    Image image{file.readAll()};
    image.recordOf(name)[41] = CompressedFile::kCompressedFlag;
    file.seek(0);
    file.write(image.bytes);
}

class CraftedVolume : public ::testing::Test {
protected:
    void SetUp() override {
        const QString source = m_folder.filePath(QStringLiteral("source"));
        makeFile(source + QStringLiteral("/payload"), QByteArray(10000, 'p'));
        makeFile(source + QStringLiteral("/zz"), "z");
        makeLink(source + QStringLiteral("/aa"), QFile::encodeName(m_outside));
        makeFile(source + QStringLiteral("/ab/victim"), "v");
        // Becomes the Mac's private folder of hard-linked files, and a link to one of them.
        makeFile(source + QStringLiteral("/XXXXHFS+ Private Data/iNode77"), "shared contents");
        makeFile(source + QStringLiteral("/link"), "");
        QByteArray hardLink(32, '\0');
        hardLink.replace(0, 8, "hlnkhfs+");
        setAttribute(source + QStringLiteral("/link"), QStringLiteral("com.apple.FinderInfo"), hardLink);
        m_path = m_folder.filePath(QStringLiteral("volume.img"));
        VolumeWriter::write(source, m_path, 0, {QStringLiteral("Damaged"), 4u << 20, {}, false});
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        m_pristine.bytes = file.readAll();
        QDir().mkpath(m_outside);
    }

    void save(const Image& image) {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(image.bytes);
    }

    QTemporaryDir m_folder;
    QString m_outside = m_folder.filePath(QStringLiteral("outside"));
    QString m_path;
    Image m_pristine;
};

TEST_F(CraftedVolume, EndsInAClearErrorAndLeavesNothingBehind) {
    const struct {
        const char* what;
        std::function<void(Image&)> damage;
        const char* message; // part of the error
    } cases[] = {
        {"truncated", [](Image& i) { i.bytes.truncate(i.bytes.size() / 2); }, "truncated"},
        {"too short for a header", [](Image& i) { i.bytes.truncate(1200); }, "too short"},
        {"wrong signature", [](Image& i) { storeBE16(i.header(), 0x4141); }, "no HFS+ volume"},
        {"impossible block size", [](Image& i) { storeBE32(i.header() + header::kBlockSize, 4097); },
         "block size"},
        {"leaf chain loops", [](Image& i) { storeBE32(i.at(i.catalogOffset() + 8192), 1); }, "leaf chain"},
        {"leaf chain leaves the tree", [](Image& i) { storeBE32(i.at(i.catalogOffset() + 8192), 99999); },
         "leaf chain"},
        {"record offsets outside the node",
         [](Image& i) { storeBE16(i.at(i.catalogOffset() + 2 * 8192 - 4), 9000); }, "outside"},
        {"record count beyond the node",
         [](Image& i) { storeBE16(i.at(i.catalogOffset() + 8192 + 10), 5000); }, "too many"},
        {"catalog larger than its fork",
         [](Image& i) { storeBE32(i.at(i.catalogOffset() + 14 + 22), 1u << 30); }, "more nodes"},
        {"extent outside the volume",
         [](Image& i) { storeBE32(i.recordOf(u"payload") + 88 + 16, 0xFFFFFF00u); }, "outside the volume"},
        {"fork larger than its extents",
         [](Image& i) { storeBE64(i.recordOf(u"payload") + 88, uint64_t(1) << 40); }, "larger"},
        {"files sharing their blocks",
         [](Image& i) {
             uint8_t* zz = i.recordOf(u"zz");
             ForkData::parse(i.recordOf(u"payload") + 88).store(zz + 88);
             storeBE64(zz + 88, uint64_t(loadBE32(i.header() + header::kTotalBlocks) - 40) * 4096);
             storeBE32(zz + 88 + 12, loadBE32(i.header() + header::kTotalBlocks) - 40);
             storeBE32(zz + 88 + 16, 1);
             storeBE32(zz + 88 + 20, loadBE32(i.header() + header::kTotalBlocks) - 40);
             uint8_t* payload = i.recordOf(u"payload");
             std::memcpy(payload + 88, zz + 88, 80);
         },
         "claim the same blocks"},
        {"name that climbs out", [](Image& i) { i.rename(u"zz", u".."); }, "cannot be extracted"},
        {"folder hidden behind a symbolic link", [](Image& i) { i.rename(u"ab", u"aa"); }, "aa"},
        {"journal to replay",
         [](Image& i) {
             // A journal whose start and end differ still holds transactions.
             uint8_t* journal = i.addJournal();
             storeBE32(journal, 0x4A4E4C78);
             storeBE32(journal + 4, 0x12345678);
             storeBE64(journal + 8, 512);
             storeBE64(journal + 16, 1024);
         },
         "journal"},
    };
    for (const auto& c : cases) {
        Image image = m_pristine;
        c.damage(image);
        save(image);
        const QString destination =
            m_folder.filePath(QStringLiteral("extracted-") + QString::fromLatin1(c.what));
        QDir().mkpath(destination);
        try {
            VolumeReader reader(m_path, 0);
            for (const VolumeItem& item : reader.items())
                if (item.kind == VolumeItem::Kind::File)
                    reader.read(item, false);
            reader.extract(destination);
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const HFSPlusError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.message)))
                << c.what << ": " << e.message().toStdString();
        }
        EXPECT_TRUE(
            QDir(destination).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            << c.what;
        EXPECT_TRUE(
            QDir(m_outside).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            << c.what;
    }
}

TEST_F(CraftedVolume, ACleanJournalIsNoObstacle) {
    Image image = m_pristine;
    // Written by an Intel Mac: little-endian, start equal to end.
    uint8_t* journal = image.addJournal();
    const uint8_t little[] = {0x78, 0x4C, 0x4E, 0x4A, 0x78, 0x56, 0x34, 0x12, 0, 2, 0, 0,
                              0,    0,    0,    0,    0,    2,    0,    0,    0, 0, 0, 0};
    std::memcpy(journal, little, sizeof little);
    save(image);
    VolumeReader reader(m_path, 0);
    EXPECT_EQ(reader.volume().name, QStringLiteral("Damaged"));
}

TEST_F(CraftedVolume, ReadsAVolumeInsideAClassicHFSWrapper) {
    // Old Macs wrapped HFS+ volumes in an HFS volume whose header points at the embedded one.
    Image wrapper{QByteArray(12288, '\0') + m_pristine.bytes};
    uint8_t* mdb = wrapper.at(1024);
    storeBE16(mdb, kSignatureHFS);
    storeBE32(mdb + 0x14, 4096); // allocation block size
    storeBE16(mdb + 0x1C, 16);   // first allocation block, in 512-byte sectors
    storeBE16(mdb + 0x7C, kSignatureHFSPlus);
    storeBE16(mdb + 0x7E, 1); // embedded volume: first block
    storeBE16(mdb + 0x80, uint16_t(m_pristine.bytes.size() / 4096));
    save(wrapper);
    VolumeReader reader(m_path, 0);
    EXPECT_EQ(reader.volume().name, QStringLiteral("Damaged"));
    const auto payload = std::find_if(reader.items().begin(), reader.items().end(),
                                      [](const VolumeItem& item) { return item.path == "payload"; });
    ASSERT_NE(payload, reader.items().end());
    EXPECT_EQ(reader.read(*payload, false), QByteArray(10000, 'p'));
}

TEST_F(CraftedVolume, ReadsForksContinuedInTheExtentsOverflowFile) {
    // Fragment "payload" as a Mac would: its first block stays, the rest moves near the end of
    // the volume and is found through a record of the extents overflow file.
    Image image = m_pristine;
    uint8_t* record = image.recordOf(u"payload");
    const uint32_t fileID = loadBE32(record + 8);
    const uint32_t start = loadBE32(record + 88 + 16);
    ASSERT_EQ(loadBE32(record + 88 + 20), 3u);
    const uint32_t moved = loadBE32(image.header() + header::kTotalBlocks) - 8;
    image.bytes.replace(qsizetype(moved) * 4096, 2 * 4096,
                        image.bytes.mid(qsizetype(start + 1) * 4096, 2 * 4096));
    image.bytes.replace(qsizetype(start + 1) * 4096, 2 * 4096, QByteArray(2 * 4096, '\0'));
    storeBE32(record + 88 + 20, 1);

    uint8_t* extents = image.at(qsizetype(loadBE32(image.header() + header::kExtentsFile + 16)) * 4096);
    uint8_t* leaf = extents + 4096;
    leaf[8] = uint8_t(kLeafNode);
    leaf[9] = 1;
    storeBE16(leaf + 10, 1);
    storeBE16(leaf + 14, 10); // key length
    leaf[16] = 0;             // data fork
    storeBE32(leaf + 18, fileID);
    storeBE32(leaf + 22, 1); // first file block the record describes
    storeBE32(leaf + 26, moved);
    storeBE32(leaf + 30, 2);
    storeBE16(leaf + 4094, 14);
    storeBE16(leaf + 4092, 14 + 12 + 64);
    storeBE16(extents + 14, 1); // depth
    storeBE32(extents + 16, 1); // root
    storeBE32(extents + 20, 1); // leaf records
    storeBE32(extents + 24, 1); // first leaf
    storeBE32(extents + 28, 1); // last leaf
    storeBE32(extents + 40, loadBE32(extents + 40) - 1);
    extents[14 + 106 + 128] |= 0x40;
    save(image);

    VolumeReader reader(m_path, 0);
    for (const VolumeItem& item : reader.items()) {
        if (item.path == "payload") {
            EXPECT_EQ(reader.read(item, false), QByteArray(10000, 'p'));
        }
    }
    const QString destination = m_folder.filePath(QStringLiteral("extracted"));
    QDir().mkpath(destination);
    reader.extract(destination);
    QFile payload(destination + QStringLiteral("/payload"));
    ASSERT_TRUE(payload.open(QIODevice::ReadOnly));
    EXPECT_EQ(payload.readAll(), QByteArray(10000, 'p'));
}

TEST_F(CraftedVolume, HardLinksReadAsTheirFileAndThePrivateFolderStaysHidden) {
    Image image = m_pristine;
    storeBE32(image.recordOf(u"link") + 44, 77); // the link's file number
    image.rename(u"XXXXHFS+ Private Data", std::u16string(4, u'\0') + u"HFS+ Private Data");
    save(image);
    VolumeReader reader(m_path, 0);
    const QString destination = m_folder.filePath(QStringLiteral("extracted"));
    QDir().mkpath(destination);
    reader.extract(destination);
    const TreeState tree = readTree(destination);
    ASSERT_TRUE(tree.count("link"));
    EXPECT_EQ(tree.at("link").contents, QByteArray("shared contents"));
    EXPECT_TRUE(tree.at("link").attributes.empty()); // the link's own Finder info is bookkeeping
    for (const auto& [itemPath, item] : tree)
        EXPECT_FALSE(itemPath.contains("Private Data")) << itemPath.toStdString();
}

// A volume whose file of `contents` (with an attribute) has one name per entry of `names`, as a
// Mac keeps hard links: the file in the private folder, each name a link record naming it.
QString hardLinkedVolume(const QString& folder, const QByteArray& contents, const QStringList& names,
                         const QByteArray& note = "kept once") {
    const QString source = folder + QStringLiteral("/source");
    const QString file = source + QStringLiteral("/XXXXHFS+ Private Data/iNode77");
    makeFile(file, contents);
    setAttribute(file, QStringLiteral("com.example.note"), note);
    QByteArray hardLink(32, '\0');
    hardLink.replace(0, 8, "hlnkhfs+");
    for (const QString& name : names) {
        makeFile(source + QLatin1Char('/') + name, "");
        setAttribute(source + QLatin1Char('/') + name, QStringLiteral("com.apple.FinderInfo"), hardLink);
    }
    const QString path = folder + QStringLiteral("/linked.img");
    VolumeWriter::write(source, path, 0, {QStringLiteral("Linked"), 4u << 20, {}, false});
    QFile image(path);
    if (!image.open(QIODevice::ReadWrite))
        return {};
    Image bytes{image.readAll()};
    for (const QString& name : names)
        storeBE32(bytes.recordOf(QFileInfo(name).fileName().toStdU16String()) + 44, 77);
    bytes.rename(u"XXXXHFS+ Private Data", std::u16string(4, u'\0') + u"HFS+ Private Data");
    image.seek(0);
    image.write(bytes.bytes);
    return path;
}

// Forty names of one 1 MiB file in a 4 MiB volume: written once, not once per name (which filled
// ten times the volume's size from a small image).
TEST(HardLinks, EveryNameOfAFileIsOneLinuxFileWrittenOnce) {
    QTemporaryDir scratch;
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names.append(QStringLiteral("%1/link%2").arg(i % 2 ? "odd" : "even").arg(i, 2, 10, QLatin1Char('0')));
    const QByteArray contents = QByteArray("one file, many names ").repeated(50000).left(1 << 20);
    const QString volume = hardLinkedVolume(scratch.path(), contents, names);
    const QString extracted = scratch.filePath(QStringLiteral("extracted"));
    QDir().mkpath(extracted);
    VolumeReader(volume, 0).extract(extracted);

    std::set<ino_t> files;
    uint64_t allocated = 0;
    for (const QString& name : names) {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(extracted + QStringLiteral("/") + name).constData(), &status), 0);
        if (files.insert(status.st_ino).second)
            allocated += uint64_t(status.st_blocks) * 512;
    }
    EXPECT_EQ(files.size(), 1u);
    EXPECT_LE(allocated, uint64_t(contents.size()) + 65536);
    const TreeState tree = readTree(extracted);
    QFile one(extracted + QStringLiteral("/") + names[7]);
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    EXPECT_EQ(one.readAll(), contents);
    EXPECT_EQ(tree.at(names[7].toUtf8()).attributes.at(QStringLiteral("com.example.note")), "kept once");

    // Written back, every name becomes a copy again: forty of them cannot fit, and the image is
    // left as it was.
    const QByteArray before = [&] {
        QFile image(volume);
        return image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray();
    }();
    EXPECT_THROW(VolumeWriter::writeBack(extracted, volume, 0), HFSPlusError);
    QFile image(volume);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    EXPECT_EQ(image.readAll(), before);
}

// A hard-linked symbolic link keeps its attributes in the record of each of its names: forty
// names of one whose value takes a tenth of the volume are refused, not held forty times.
TEST(HardLinks, TheAttributesOfALinkedSymbolicLinkCountOncePerName) {
    QTemporaryDir scratch;
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names.append(QStringLiteral("link%1").arg(i, 2, 10, QLatin1Char('0')));
    const QString volume = hardLinkedVolume(scratch.path(), "target", names, QByteArray(4000, 'n'));
    QFile file(volume);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    Image image{file.readAll()};
    storeBE16(image.recordOf(u"iNode77") + 42, uint16_t(S_IFLNK | 0755));
    const std::u16string note = u"com.example.note";
    QByteArray pattern(2 + 2 * qsizetype(note.size()), '\0');
    storeBE16(pattern.data(), uint16_t(note.size()));
    for (size_t i = 0; i < note.size(); ++i)
        storeBE16(pattern.data() + 2 + 2 * i, note[i]);
    const qsizetype key =
        image.bytes.indexOf(pattern,
                            qsizetype(loadBE32(image.header() + header::kAttributesFile + 16)) * 4096) -
        12;
    uint8_t* value = image.at(key + 2 + loadBE16(image.at(key)));
    ASSERT_EQ(loadBE32(value), kAttributeForkData);
    // 400 KiB of free blocks near the volume's end, the value's own.
    const uint32_t blocks = loadBE32(image.header() + header::kTotalBlocks);
    storeBE64(value + 8, uint64_t(100) * 4096);
    storeBE32(value + 8 + 12, 100);
    storeBE32(value + 8 + 16, blocks - 120);
    storeBE32(value + 8 + 20, 100);
    file.seek(0);
    file.write(image.bytes);
    file.close();

    const QString extracted = scratch.filePath(QStringLiteral("extracted"));
    QDir().mkpath(extracted);
    try {
        VolumeReader(volume, 0).extract(extracted);
        ADD_FAILURE() << "extracted";
    } catch (const HFSPlusError& e) {
        EXPECT_TRUE(e.message().contains("take more space than the volume holds, once for each of its names"))
            << e.message().toStdString();
    }
    EXPECT_TRUE(
        QDir(extracted).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// A few names of a small file: a write-back in place or whole makes each name a file of its own
// with the contents and attributes they shared, and a change made through one name reaches all.
TEST(HardLinks, AWriteBackGivesEachNameTheFileTheyShared) {
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "whole");
        QTemporaryDir scratch;
        const QStringList names{QStringLiteral("a"), QStringLiteral("folder/b"), QStringLiteral("folder/c")};
        const QString volume = hardLinkedVolume(scratch.path(), "shared contents", names);
        const QString extracted = scratch.filePath(QStringLiteral("extracted"));
        QDir().mkpath(extracted);
        VolumeReader(volume, 0).extract(extracted);
        QFile changed(extracted + QStringLiteral("/folder/b"));
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Append));
        changed.write(" and more");
        changed.close();

        if (inPlace)
            EXPECT_TRUE(VolumeWriter::writeBackInPlace(extracted, volume, 0));
        else
            VolumeWriter::writeBack(extracted, volume, 0);
        const QString again = scratch.filePath(QStringLiteral("again"));
        QDir().mkpath(again);
        VolumeReader(volume, 0).extract(again);
        const TreeState tree = readTree(again);
        for (const QString& name : names) {
            ASSERT_TRUE(tree.count(name.toUtf8())) << name.toStdString();
            EXPECT_EQ(tree.at(name.toUtf8()).contents, "shared contents and more") << name.toStdString();
            EXPECT_EQ(tree.at(name.toUtf8()).attributes.at(QStringLiteral("com.example.note")), "kept once")
                << name.toStdString();
        }
    }
}

// A volume of `values` files with one attribute value each, kept in blocks (Linux keeps a few
// kilobytes of attributes per file). With `oneOwner`, the records are then all given to the
// first file; with `sharedBlocks`, each value is pointed at that many blocks from the volume's
// start, as a crafted image can.
QString attributeValuesVolume(const QString& folder, uint64_t volumeSize, int values, bool oneOwner,
                              uint32_t sharedBlocks) {
    const QString source = folder + QStringLiteral("/source");
    for (int v = 0; v < values; ++v) {
        const QString file = source + QStringLiteral("/file%1").arg(v);
        makeFile(file, "");
        setAttribute(file, QStringLiteral("com.example.value%1").arg(v), QByteArray(4000 + v, char('a' + v)));
    }
    const QString path = folder + QStringLiteral("/values.img");
    VolumeWriter::write(source, path, 0, {QStringLiteral("Values"), volumeSize, {}, false});
    QFile image(path);
    if (!image.open(QIODevice::ReadWrite))
        return {};
    Image bytes{image.readAll()};
    const qsizetype tree = qsizetype(loadBE32(bytes.header() + header::kAttributesFile + 16)) * 4096;
    std::optional<uint32_t> owner;
    int patched = 0;
    for (int v = 0; v < values; ++v) {
        const std::u16string name = QStringLiteral("com.example.value%1").arg(v).toStdU16String();
        QByteArray pattern(2 + 2 * qsizetype(name.size()), '\0');
        storeBE16(pattern.data(), uint16_t(name.size()));
        for (size_t i = 0; i < name.size(); ++i)
            storeBE16(pattern.data() + 2 + 2 * i, name[i]);
        const qsizetype key = bytes.bytes.indexOf(pattern, tree) - 12;
        uint8_t* data = bytes.at(key + 2 + loadBE16(bytes.at(key)));
        if (key < tree || loadBE32(data) != kAttributeForkData)
            continue;
        if (!owner)
            owner = loadBE32(bytes.at(key + 4));
        if (oneOwner)
            storeBE32(bytes.at(key + 4), *owner);
        if (sharedBlocks) {
            storeBE64(data + 8, uint64_t(sharedBlocks) * 4096);
            storeBE32(data + 8 + 12, sharedBlocks);
            storeBE32(data + 8 + 16, 0);
            storeBE32(data + 8 + 20, sharedBlocks);
        }
        ++patched;
    }
    EXPECT_EQ(patched, values);
    image.seek(0);
    image.write(bytes.bytes);
    return path;
}

// Attribute values that name the same blocks again, or that together ask for more than an item's
// values may hold, are refused before any is read: a small image made the reader hold and write
// hundreds of megabytes.
TEST(SharedAttributeValues, AreRefusedBeforeAnyIsRead) {
    const struct {
        const char* what;
        uint64_t volumeSize;
        int values;
        bool oneOwner;
        uint32_t sharedBlocks;
        const char* message;
    } cases[] = {
        {"ten values of one file, 400 KiB each", 4u << 20, 10, true, 100,
         "the attribute “com.example.value0” of “file0” and the attribute “com.example.value1” of “file0” "
         "claim the same blocks"},
        {"one value each of ten files, each the whole volume", 4u << 20, 10, false, 1024,
         "the attribute “com.example.value0” of “file0” and the attribute “com.example.value1” of “file1” "
         "claim the same blocks"},
        {"three values of one file, 12 MiB in a 32 MiB volume", 32u << 20, 3, true, 1024,
         "larger than 8 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir scratch;
        const QString volume =
            attributeValuesVolume(scratch.path(), c.volumeSize, c.values, c.oneOwner, c.sharedBlocks);
        const QString destination = scratch.filePath(QStringLiteral("extracted"));
        QDir().mkpath(destination);
        try {
            const VolumeReader reader(volume, 0);
            for (const VolumeItem& item : reader.items())
                reader.attributes(item);
            reader.extract(destination);
            ADD_FAILURE() << "read without error";
        } catch (const HFSPlusError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_TRUE(
            QDir(destination).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }
}

// Ten values of one file, each in blocks of its own as a Mac keeps them, still read in full.
TEST(SharedAttributeValues, ValuesInBlocksOfTheirOwnRead) {
    QTemporaryDir scratch;
    const VolumeReader reader(attributeValuesVolume(scratch.path(), 4u << 20, 10, true, 0), 0);
    const auto file0 = std::find_if(reader.items().begin(), reader.items().end(),
                                    [](const VolumeItem& item) { return item.path == "file0"; });
    ASSERT_NE(file0, reader.items().end());
    const auto values = reader.attributes(*file0);
    ASSERT_EQ(values.size(), 10u);
    EXPECT_EQ(values[3].second, QByteArray(4003, 'd'));
}

QByteArray zlibCompressed(const QByteArray& data) {
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
             uLong(data.size()));
    out.truncate(qsizetype(size));
    return out;
}

QByteArray little(uint64_t value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char(value >> (8 * i)));
    return out;
}

TEST_F(CraftedVolume, FilesAMacStoresCompressedReadAsTheirContents) {
    const QByteArray contents = QByteArray("Contents a Mac compressed. ").repeated(100);
    const QByteArray compressed = zlibCompressed(contents);
    auto header = [](uint32_t type, const QByteArray& of) -> QByteArray {
        return QByteArray("fpmc") + little(type, 4) + little(uint64_t(of.size()), 8);
    };
    // Resource fork of kind 4: a 256-byte resource header, then at 0x104 the block table.
    QByteArray fork(0x104, '\0');
    fork[2] = 0x01; // resource data at 0x100
    fork += little(1, 4) + little(4 + 8, 4) + little(uint64_t(compressed.size()), 4) + compressed;
    const QByteArray small = contents.left(2000);
    const struct {
        const char* what;
        QByteArray decmpfs;
        QByteArray resourceFork;
        QByteArray contents;
    } cases[] = {
        {"stored in the attribute", header(1, small) + small, {}, small},
        {"zlib in the attribute", header(3, contents) + compressed, {}, contents},
        {"zlib in the resource fork", header(4, contents), fork, contents},
    };
    for (const auto& c : cases) {
        QTemporaryDir scratch;
        const QString source = scratch.filePath(QStringLiteral("source"));
        makeFile(source + QStringLiteral("/packed"), "");
        setAttribute(source + QStringLiteral("/packed"), QStringLiteral("com.apple.decmpfs"), c.decmpfs);
        if (!c.resourceFork.isEmpty())
            setAttribute(source + QStringLiteral("/packed"), QStringLiteral("com.apple.ResourceFork"),
                         c.resourceFork);
        const QString volume = scratch.filePath(QStringLiteral("v.img"));
        VolumeWriter::write(source, volume, 0, {QStringLiteral("Packed"), 4u << 20, {}, false});
        markCompressed(volume, u"packed");

        VolumeReader reader(volume, 0);
        EXPECT_EQ(reader.read(reader.items().back(), false), c.contents) << c.what;
        const QString extracted = scratch.filePath(QStringLiteral("extracted"));
        QDir().mkpath(extracted);
        reader.extract(extracted);
        // Linux sees the contents; the compressed form is gone and the file goes back plain.
        const TreeState tree = readTree(extracted);
        EXPECT_EQ(tree.at("packed").contents, c.contents) << c.what;
        EXPECT_TRUE(tree.at("packed").attributes.empty()) << c.what;
        VolumeWriter::writeBack(extracted, volume, 0);
        VolumeReader again(volume, 0);
        EXPECT_EQ(again.items().back().ownerFlags & CompressedFile::kCompressedFlag, 0) << c.what;
        EXPECT_EQ(again.items().back().dataFork.logicalSize, uint64_t(c.contents.size())) << c.what;
    }
}

// A small disk that fills up during an extraction takes part of a write; the write for the rest
// fails with the disk's own reason, which is what is said, not one left over from an earlier call
// ("Invalid cross-device link" from the copy the kernel refused). Copied and decompressed files
// alike.
TEST(FullDisk, AnExtractionSaysTheDiskIsFull) {
    QTemporaryDir scratch;
    const QString disk = scratch.filePath(QStringLiteral("small"));
    const test::SmallDisk small(disk, QStringLiteral("1m"));
    if (!small.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QByteArray contents = QByteArray("Contents a Mac compressed. ").repeated(40000);
    const QByteArray decmpfs =
        QByteArray("fpmc") + little(3, 4) + little(uint64_t(contents.size()), 8) + zlibCompressed(contents);
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "decompressed" : "copied");
        const QString source = scratch.filePath(QStringLiteral("source%1").arg(compressed));
        makeFile(source + QStringLiteral("/big"), compressed ? QByteArray() : contents);
        if (compressed)
            setAttribute(source + QStringLiteral("/big"), CompressedFile::attributeName(), decmpfs);
        const QString volume = scratch.filePath(QStringLiteral("v%1.img").arg(compressed));
        VolumeWriter::write(source, volume, 0, {QStringLiteral("Full"), 4u << 20, {}, false});
        if (compressed)
            markCompressed(volume, u"big");
        // A few pages stay free: the file's first write takes them and stops short.
        QFile filler(disk + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        ASSERT_TRUE(filler.resize(filler.size() - 5 * 4096));
        filler.close();
        const QString extracted = disk + QStringLiteral("/extracted");
        QDir().mkpath(extracted);

        try {
            VolumeReader(volume, 0).extract(extracted);
            ADD_FAILURE() << "extracted onto a full disk";
        } catch (const HFSPlusError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
                << error.message().toStdString();
        }
        QDir(extracted).removeRecursively();
        QFile::remove(filler.fileName());
    }
}

// Tells whether anything was made in a folder (not below it) while the object lived.
class CreationWatch {
public:
    explicit CreationWatch(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO),
                  0);
    }
    ~CreationWatch() { ::close(m_fd); }
    CreationWatch(const CreationWatch&) = delete;
    CreationWatch& operator=(const CreationWatch&) = delete;
    bool sawCreation() const {
        char events[4096];
        return ::read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
};

// A resource fork as a Mac writes it for a compressed file: the 256-byte resource header, at 0x100
// the data's length, then the table of chunks (a count, then offset and size of each from the
// table's start) and the chunks end to end. Table entry i names chunks[named[i]].
QByteArray compressedFork(const std::vector<QByteArray>& chunks, const std::vector<size_t>& named) {
    QByteArray fork(0x104, '\0');
    fork[2] = 0x01; // resource data at 0x100
    QByteArray table = little(chunks.size(), 4);
    std::vector<uint64_t> offsets;
    uint64_t offset = 4 + 8 * chunks.size();
    for (const QByteArray& chunk : chunks) {
        offsets.push_back(offset);
        offset += uint64_t(chunk.size());
    }
    for (const size_t n : named)
        table += little(offsets[n], 4) + little(uint64_t(chunks[n].size()), 4);
    fork += table;
    for (const QByteArray& chunk : chunks)
        fork += chunk;
    storeBE32(fork.data() + 0x100, uint32_t(fork.size() - 0x104));
    return fork;
}

// Files compressed into their resource forks as a Mac stores them, each decompressing to
// `length` bytes of zeros in 64 KiB chunks, their table as `named` lists them (all in order when
// empty), in a 4 MiB volume.
QString compressedVolume(const QString& folder, int files, uint64_t length, std::vector<size_t> named = {}) {
    std::vector<QByteArray> chunks;
    for (uint64_t at = 0; at < length; at += 65536)
        chunks.push_back(zlibCompressed(QByteArray(qsizetype(std::min<uint64_t>(65536, length - at)), '\0')));
    if (named.empty())
        for (size_t n = 0; n < chunks.size(); ++n)
            named.push_back(n);
    const QString source = folder + QStringLiteral("/source");
    for (int f = 0; f < files; ++f) {
        const QString file = source + QStringLiteral("/packed%1").arg(f);
        makeFile(file, "");
        setAttribute(file, CompressedFile::attributeName(),
                     QByteArray("fpmc") + little(4, 4) + little(length, 8));
        setAttribute(file, QStringLiteral("com.apple.ResourceFork"), compressedFork(chunks, named));
    }
    const QString path = folder + QStringLiteral("/packed.img");
    VolumeWriter::write(source, path, 0, {QStringLiteral("Packed"), 4u << 20, {}, false});
    for (int f = 0; f < files; ++f)
        markCompressed(path, QStringLiteral("packed%1").arg(f).toStdU16String());
    return path;
}

// A volume's blocks each belong to one fork or attribute value, and a compressed file's chunks
// lie end to end in its resource fork: otherwise a small image (a zero-filled volume of any size
// costs nothing in one) has extraction write far more than it holds. Each such volume is refused
// by the item's name before anything is made in the destination; each at the least size that
// shows it.
TEST(WhatAVolumeHolds, ForkBlocksClaimedTwiceAndForgedCompressedFilesAreRefusedByNameBeforeAnyWrite) {
    QTemporaryDir scratch;
    // Two files of 8 KiB, and two empty ones with a value of 4,000 bytes each, kept in blocks.
    const QString source = scratch.filePath(QStringLiteral("source"));
    makeFile(source + QStringLiteral("/first"), QByteArray(8192, 'f'));
    makeFile(source + QStringLiteral("/second"), QByteArray(8192, 's'));
    makeFile(source + QStringLiteral("/third"), "");
    setAttribute(source + QStringLiteral("/third"), QStringLiteral("com.example.value"),
                 QByteArray(4000, 'v'));
    const QString plain = scratch.filePath(QStringLiteral("plain.img"));
    VolumeWriter::write(source, plain, 0, {QStringLiteral("Claims"), 4u << 20, {}, false});
    QFile plainFile(plain);
    ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly));
    const Image pristine{plainFile.readAll()};
    plainFile.close();
    auto damaged = [&](const std::function<void(Image&)>& damage) {
        Image image = pristine;
        damage(image);
        const QString path = scratch.filePath(QStringLiteral("damaged.img"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(image.bytes);
        return path;
    };
    auto firstDataFork = [](Image& i) { return ForkData::parse(i.recordOf(u"first") + 88); };

    const struct {
        const char* what;
        std::function<QString(const QString& folder)> volume;
        const char* message; // part of the error
    } cases[] = {
        {"a file on a block of another",
         [&](const QString&) {
             return damaged([&](Image& i) {
                 ForkData fork = firstDataFork(i);
                 fork.logicalSize = 4096;
                 fork.totalBlocks = fork.extents[0].blockCount = 1;
                 fork.store(i.recordOf(u"second") + 88);
             });
         },
         "“first” and “second” claim the same blocks"},
        {"a file and an attribute value on the same blocks",
         [&](const QString&) {
             return damaged([&](Image& i) {
                 uint8_t* value = i.valueForkOf(u"com.example.value");
                 storeBE32(value + 16, firstDataFork(i).extents[0].startBlock);
             });
         },
         "“first” and the attribute “com.example.value” of “third” claim the same blocks"},
        {"a file whose extents name a block twice",
         [&](const QString&) {
             return damaged([&](Image& i) {
                 ForkData fork = firstDataFork(i);
                 fork.extents[0].blockCount = 1;
                 fork.extents[1] = fork.extents[0];
                 fork.store(i.recordOf(u"first") + 88);
             });
         },
         "“first” names the same blocks twice"},
        {"a chunk named twice",
         [](const QString& folder) {
             return compressedVolume(folder, 1, 2 * 65536, {0, 0});
         },
         "chunks of the compressed file “packed0” do not follow each other"},
        {"chunks out of order",
         [](const QString& folder) {
             return compressedVolume(folder, 1, 2 * 65536, {1, 0});
         },
         "chunks of the compressed file “packed0” do not follow each other"},
        {"three files decompressing to 1.5 MiB each in 4 MiB",
         [](const QString& folder) { return compressedVolume(folder, 3, 3 << 19); }, "“packed2” takes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString volume = c.volume(folder.path());
        const QString destination = folder.filePath(QStringLiteral("extracted"));
        QDir().mkpath(destination);
        const CreationWatch watch(destination);
        try {
            VolumeReader(volume, 0).extract(destination);
            ADD_FAILURE() << "extracted";
        } catch (const HFSPlusError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_FALSE(watch.sawCreation());
    }
}

// The same volumes as they should be: every file's and value's blocks its own, the compressed
// files' chunks in order and their contents within the volume.
TEST(WhatAVolumeHolds, VolumesWithinTheRulesExtract) {
    QTemporaryDir scratch;
    const QString volume = compressedVolume(scratch.path(), 2, 3 << 19);
    const QString destination = scratch.filePath(QStringLiteral("extracted"));
    QDir().mkpath(destination);
    VolumeReader(volume, 0).extract(destination);
    QFile packed(destination + QStringLiteral("/packed1"));
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    EXPECT_EQ(packed.readAll(), QByteArray(3 << 19, '\0'));
}

} // namespace
} // namespace vantle::platform::hfsplus
