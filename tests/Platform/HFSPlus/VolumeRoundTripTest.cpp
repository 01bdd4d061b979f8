#include "Platform/ExtendedAttributes.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/VolumeReader.h"
#include "Platform/HFSPlus/VolumeWriter.h"
#include "VolumeFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform::hfsplus {
namespace {

using namespace testing;

QByteArray noise(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

QByteArray finderInfo(std::initializer_list<std::pair<int, uint8_t>> bytes) {
    QByteArray info(32, '\0');
    for (auto [at, value] : bytes)
        info[at] = char(value);
    return info;
}

const VolumeItem* findItem(const VolumeReader& reader, const QByteArray& path) {
    for (const VolumeItem& item : reader.items())
        if (item.path == path)
            return &item;
    return nullptr;
}

class VolumeRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        m_source = m_folder.filePath(QStringLiteral("source"));
        m_image = m_folder.filePath(QStringLiteral("volume.img"));
        makeInstallerTree(m_source);
    }

    // What an installer volume holds, with the names and metadata that are hard to get right.
    static void makeInstallerTree(const QString& root) {
        const QString app = root + QStringLiteral("/Vantle Demo.app/Contents");
        makeFile(app + QStringLiteral("/Info.plist"), "<?xml version=\"1.0\"?><plist/>");
        makeFile(app + QStringLiteral("/MacOS/Vantle Demo"), noise(70000, 1), 0755);
        makeFile(app + QStringLiteral("/Resources/AppIcon.icns"), noise(123457, 2));
        makeFile(app + QStringLiteral("/Resources/en.lproj/InfoPlist.strings"), "x");
        makeLink(app + QStringLiteral("/Frameworks/Current"), "../Resources");
        makeLink(root + QStringLiteral("/Applications"), "/Applications");
        makeFile(root + QStringLiteral("/.background/background.tiff"), noise(40000, 3));
        makeFile(root + QStringLiteral("/.hidden"), "");
        makeFile(root + QString::fromUtf8("/composed/caf\xC3\xA9.txt"), "NFC");
        makeFile(root + QString::fromUtf8("/decomposed/cafe\xCC\x81.txt"), "NFD");
        makeFile(root + QString::fromUtf8("/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt"), "Japanese");
        makeFile(root + QString::fromUtf8("/\xF0\x9F\x98\x80 smile"), "emoji");
        makeFile(root + QStringLiteral("/a:b"), "colon");
        makeFile(root + QStringLiteral("/Icon\r"), "");
        setAttribute(root + QStringLiteral("/Icon\r"), QStringLiteral("com.apple.FinderInfo"),
                     finderInfo({{8, 0x40}}));
        setAttribute(root + QStringLiteral("/Icon\r"), QStringLiteral("com.apple.ResourceFork"),
                     noise(1500, 4));
        setAttribute(app + QStringLiteral("/Info.plist"), QStringLiteral("com.apple.quarantine"),
                     "0081;00000000;Vantle;");
        setAttribute(app + QStringLiteral("/Info.plist"), QStringLiteral("org.example.medium"),
                     noise(3000, 5));
        setAttribute(root + QStringLiteral("/.background"), QStringLiteral("com.apple.FinderInfo"),
                     finderInfo({{8, 0x40}, {9, 0x00}}));
        // The volume's custom-icon flag lives in the root folder's Finder info.
        setAttribute(root, QStringLiteral("com.apple.FinderInfo"), finderInfo({{8, 0x04}}));
    }

    void writeVolume(uint64_t offset = 0) {
        VolumeOptions options{QStringLiteral("Vantle Demo"), 8u << 20, m_created, false};
        VolumeWriter::write(m_source, m_image, offset, options);
    }

    // The volume written behind `before`, which the image file holds first.
    void writeVolumeAfter(const QByteArray& before) {
        QFile file(m_image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
        file.close();
        writeVolume(uint64_t(before.size()));
    }

    // Extracts the reader's volume and compares it with the source tree.
    void expectExtractsTheSource(const VolumeReader& reader) {
        const QString extracted = m_folder.filePath(QStringLiteral("extracted"));
        QDir().mkpath(extracted);
        reader.extract(extracted);
        const TreeState expected = readTree(m_source, true);
        const TreeState actual = readTree(extracted);
        EXPECT_EQ(actual, expected) << "expected:\n" << describe(expected) << "actual:\n" << describe(actual);
    }

    QTemporaryDir m_folder;
    QString m_source, m_image;
    QDateTime m_created = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
};

TEST_F(VolumeRoundTrip, ExtractsWhatWasWritten) {
    writeVolume();
    VolumeReader reader(m_image, 0);
    EXPECT_EQ(reader.volume().name, QStringLiteral("Vantle Demo"));
    EXPECT_FALSE(reader.volume().caseSensitive);
    EXPECT_EQ(reader.volume().size, 8u << 20);
    EXPECT_EQ(ExtractedVolume::fromLocal(reader.volume().created), m_created);

    expectExtractsTheSource(reader);
    const QString extracted = m_folder.filePath(QStringLiteral("extracted"));
    EXPECT_EQ(ExtendedAttributes::get(extracted, QStringLiteral("com.apple.FinderInfo")),
              ExtendedAttributes::get(m_source, QStringLiteral("com.apple.FinderInfo")));
}

TEST_F(VolumeRoundTrip, ExtractsTheSameFromADiskReadThroughItsOwner) {
    const QByteArray before = noise(4096, 10);
    writeVolumeAfter(before);
    QFile file(m_image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray disk = file.readAll();
    file.close();
    const VolumeReader::DiskRead read = [&](uint64_t position, char* buffer, size_t size) {
        ASSERT_LE(position + size, uint64_t(disk.size())); // never asked past the disk's end
        std::copy_n(disk.constData() + position, size, buffer);
    };
    expectExtractsTheSource(
        VolumeReader(QStringLiteral("disk"), uint64_t(disk.size()), read, uint64_t(before.size())));

    // A disk shorter than its volume claims is damaged, as a short file is.
    QDir().mkpath(m_folder.filePath(QStringLiteral("short")));
    EXPECT_THROW(VolumeReader(QStringLiteral("disk"), uint64_t(before.size()) + (1u << 20), read,
                              uint64_t(before.size()))
                     .extract(m_folder.filePath(QStringLiteral("short"))),
                 HFSPlusError);
}

// A sparse file of an app (a 200 MB hole) takes no more room in the image written from it, nor
// in the folder it is extracted to, than its data; its bytes read the same.
TEST_F(VolumeRoundTrip, TheHolesOfASparseFileStayHolesInTheImageAndTheExtraction) {
    constexpr qint64 kSize = qint64(200) << 20;
    const QString source = m_folder.filePath(QStringLiteral("sparse"));
    const QString file = source + QStringLiteral("/Demo.app/Contents/Resources/Store.db");
    makeFile(file, QByteArray(4096, 'h'));
    {
        QFile sparse(file);
        ASSERT_TRUE(sparse.open(QIODevice::ReadWrite));
        ASSERT_TRUE(sparse.seek(kSize / 2 + 100));
        sparse.write(QByteArray(5000, 'm'));
        ASSERT_TRUE(sparse.resize(kSize));
    }
    const auto used = [](const QString& path) {
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        return qint64(status.st_blocks) * 512;
    };
    if (used(file) > (qint64(1) << 20))
        GTEST_SKIP() << "the temporary folder's file system keeps no holes";

    VolumeWriter::write(source, m_image, 0,
                        VolumeOptions{QStringLiteral("Sparse"), 256u << 20, m_created, false});
    EXPECT_LT(used(m_image), qint64(16) << 20) << "the hole was written into the image";
    // Read from the image file, where the hole is a hole, and through a reader of the disk, as a
    // compressed image is read, which hands the hole out as zeros.
    QFile image(m_image);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const std::function<std::unique_ptr<VolumeReader>()> readers[] = {
        [&] { return std::make_unique<VolumeReader>(m_image, 0); },
        [&] {
            return std::make_unique<VolumeReader>(
                m_image, uint64_t(image.size()),
                [&](uint64_t position, char* buffer, size_t size) {
                    ASSERT_TRUE(image.seek(qint64(position)));
                    ASSERT_EQ(image.read(buffer, qint64(size)), qint64(size));
                },
                0);
        }};
    for (size_t way = 0; way < std::size(readers); ++way) {
        SCOPED_TRACE(way == 0 ? "from the image file" : "through a reader of the disk");
        const QString extracted = m_folder.filePath(QStringLiteral("extracted%1").arg(way));
        QDir().mkpath(extracted);
        readers[way]()->extract(extracted);
        const QString copy = extracted + QStringLiteral("/Demo.app/Contents/Resources/Store.db");
        EXPECT_EQ(QFileInfo(copy).size(), kSize);
        EXPECT_LT(used(copy), qint64(1) << 20) << "the hole was written into the extracted file";
        QFile a(file);
        QFile b(copy);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        for (qint64 at = 0; at < kSize; at += 4 << 20)
            ASSERT_EQ(a.read(4 << 20), b.read(4 << 20)) << "at " << at;
    }
}

TEST_F(VolumeRoundTrip, WritesTheVolumeAtAnOffsetAndOnlyThere) {
    const QByteArray before = noise(64 * 1024, 9);
    writeVolumeAfter(before);
    QFile file(m_image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(before.size()), before);
    EXPECT_EQ(file.size(), before.size() + (8 << 20));
    file.close();
    VolumeReader reader(m_image, uint64_t(before.size()));
    EXPECT_NE(findItem(reader, "Vantle Demo.app/Contents/MacOS/Vantle Demo"), nullptr);
}

TEST_F(VolumeRoundTrip, WritingBackKeepsIDsDatesAndEverythingElse) {
    writeVolume();
    const QString extracted = m_folder.filePath(QStringLiteral("attached"));
    QDir().mkpath(extracted);
    std::map<QByteArray, std::pair<uint32_t, uint32_t>> before; // path → id, creation date
    {
        VolumeReader reader(m_image, 0);
        for (const VolumeItem& item : reader.items())
            before[item.path] = {item.id, item.created};
        reader.extract(extracted);
    }
    const TreeState extractedTree = readTree(extracted);

    // What the engine does on the attached volume: ask for the background's identity, add a
    // file and set the root's Finder info.
    const QString background = extracted + QStringLiteral("/.background/background.tiff");
    QString error;
    const auto identity = ExtractedVolume::identity(background, &error);
    ASSERT_TRUE(identity) << error.toStdString();
    makeFile(extracted + QStringLiteral("/.DS_Store"), noise(6148, 6));
    setAttribute(extracted, QStringLiteral("com.apple.FinderInfo"), finderInfo({{8, 0x04}, {9, 0x00}}));

    // A value too large for a Linux attribute travels through the extracted volume's record.
    ASSERT_TRUE(ExtractedVolume::load(extracted));
    auto manifest = *ExtractedVolume::load(extracted); // a copy to change
    const QByteArray large = noise(100000, 7);
    makeFile(ExtractedVolume::valuesFolder(extracted) + QStringLiteral("/large"), large);
    manifest.items[QStringLiteral("Vantle Demo.app/Contents/Info.plist")]
        .storedValues[QStringLiteral("org.example.large")] = QStringLiteral("large");
    const QByteArray largeFork = noise(200000, 12);
    makeFile(ExtractedVolume::valuesFolder(extracted) + QStringLiteral("/fork"), largeFork);
    manifest.items[QStringLiteral("Vantle Demo.app/Contents/Resources/AppIcon.icns")]
        .storedValues[QStringLiteral("com.apple.ResourceFork")] = QStringLiteral("fork");
    manifest.save(extracted);

    const QString final = m_folder.filePath(QStringLiteral("final.img"));
    QFile::copy(m_image, final);
    VolumeWriter::writeBack(extracted, final, 0);

    VolumeReader reader(final, 0);
    EXPECT_EQ(reader.volume().name, QStringLiteral("Vantle Demo"));
    EXPECT_EQ(reader.volume().size, 8u << 20);
    EXPECT_EQ(ExtractedVolume::fromLocal(reader.volume().created), m_created);
    for (const VolumeItem& item : reader.items()) {
        if (item.path == ".DS_Store") {
            EXPECT_GE(item.id, 16u);
            continue;
        }
        ASSERT_TRUE(before.count(item.path)) << item.path.toStdString();
        EXPECT_EQ(item.id, before[item.path].first) << item.path.toStdString();
        EXPECT_EQ(item.created, before[item.path].second) << item.path.toStdString();
    }
    // The identity the engine read while attached is the one the final image holds.
    const VolumeItem* picture = findItem(reader, ".background/background.tiff");
    const VolumeItem* pictureFolder = findItem(reader, ".background");
    ASSERT_TRUE(picture && pictureFolder);
    EXPECT_EQ(identity->catalogID, picture->id);
    EXPECT_EQ(identity->parentID, pictureFolder->id);
    EXPECT_EQ(identity->created, ExtractedVolume::fromGMT(picture->created));
    EXPECT_EQ(identity->volumeCreated, ExtractedVolume::fromLocal(reader.volume().created));

    const VolumeItem* plist = findItem(reader, "Vantle Demo.app/Contents/Info.plist");
    ASSERT_TRUE(plist);
    bool foundLarge = false;
    for (const auto& [name, value] : reader.attributes(*plist))
        if (name == QStringLiteral("org.example.large"))
            foundLarge = value == large;
    EXPECT_TRUE(foundLarge);
    const VolumeItem* icon = findItem(reader, "Vantle Demo.app/Contents/Resources/AppIcon.icns");
    ASSERT_TRUE(icon);
    EXPECT_EQ(reader.read(*icon, true), largeFork);

    // Extracting the final image again gives the same tree plus the new file.
    const QString again = m_folder.filePath(QStringLiteral("again"));
    QDir().mkpath(again);
    reader.extract(again);
    TreeState expected = extractedTree;
    expected[".DS_Store"] = readTree(extracted)[".DS_Store"];
    EXPECT_EQ(readTree(again), expected);
    EXPECT_EQ(ExtendedAttributes::get(again, QStringLiteral("com.apple.FinderInfo")),
              finderInfo({{8, 0x04}}));
    const auto againManifest = ExtractedVolume::load(again);
    ASSERT_TRUE(againManifest);
    auto storedValue = [&](const QString& item, const QString& name) {
        const auto& stored = againManifest->items.at(item).storedValues;
        if (!stored.count(name))
            return QByteArray();
        QFile value(ExtractedVolume::valuesFolder(again) + QLatin1Char('/') + stored.at(name));
        value.open(QIODevice::ReadOnly);
        return value.readAll();
    };
    EXPECT_EQ(storedValue(QStringLiteral("Vantle Demo.app/Contents/Info.plist"),
                          QStringLiteral("org.example.large")),
              large);
    EXPECT_EQ(storedValue(QStringLiteral("Vantle Demo.app/Contents/Resources/AppIcon.icns"),
                          QStringLiteral("com.apple.ResourceFork")),
              largeFork);
}

TEST_F(VolumeRoundTrip, ClearingAnAttachedFolderNeverReachesOutsideIt) {
    writeVolume();
    const QString attached = m_folder.filePath(QStringLiteral("attached"));
    const QString outside = m_folder.filePath(QStringLiteral("outside"));
    makeFile(outside + QStringLiteral("/keep"), "keep");
    QDir().mkpath(attached);
    VolumeReader(m_image, 0).extract(attached);
    makeLink(attached + QStringLiteral("/link to outside"), QFile::encodeName(outside));
    ::chmod(QFile::encodeName(attached + QStringLiteral("/.background")).constData(), 0500);
    ExtractedVolume::clear(attached);
    EXPECT_TRUE(QFileInfo(attached).isDir());
    EXPECT_TRUE(
        QDir(attached).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep")));
}

// Read-only, every item below the root loses its write permission and keeps the rest of its
// mode; the root stays the owner's to work in, and the folder still empties.
TEST_F(VolumeRoundTrip, AReadOnlyExtractionLeavesNothingWritableBelowTheRoot) {
    writeVolume();
    const QString extracted = m_folder.filePath(QStringLiteral("extracted"));
    QDir().mkpath(extracted);
    VolumeReader(m_image, 0).extract(extracted, {}, ExtractedAccess::readOnly);

    auto modeOf = [](const QString& path) {
        struct stat status {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << qPrintable(path);
        return status.st_mode;
    };
    QStringList writable;
    QDirIterator it(extracted, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const mode_t mode = modeOf(path);
        if (!S_ISLNK(mode) && (mode & 0222) != 0 && !path.contains(ExtractedVolume::folderName()))
            writable << path;
    }
    EXPECT_EQ(writable, QStringList());
    EXPECT_EQ(modeOf(extracted + QStringLiteral("/Vantle Demo.app/Contents/MacOS/Vantle Demo")) & 07777,
              0555u);
    EXPECT_EQ(modeOf(extracted + QStringLiteral("/Vantle Demo.app/Contents/Info.plist")) & 07777, 0444u);
    EXPECT_NE(modeOf(extracted) & S_IWUSR, 0u);
    QFile program(extracted + QStringLiteral("/Vantle Demo.app/Contents/MacOS/Vantle Demo"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), noise(70000, 1));

    ExtractedVolume::clear(extracted);
    EXPECT_TRUE(
        QDir(extracted).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST_F(VolumeRoundTrip, HFSXKeepsNamesThatDifferOnlyInCase) {
    makeFile(m_source + QStringLiteral("/case/readme"), "lower");
    makeFile(m_source + QStringLiteral("/case/README"), "upper");
    VolumeWriter::write(m_source, m_image, 0, {QStringLiteral("X"), 8u << 20, m_created, true});
    VolumeReader reader(m_image, 0);
    EXPECT_TRUE(reader.volume().caseSensitive);
    ASSERT_TRUE(findItem(reader, "case/readme") && findItem(reader, "case/README"));
    EXPECT_EQ(reader.read(*findItem(reader, "case/README"), false), QByteArray("upper"));
}

TEST_F(VolumeRoundTrip, RefusesTreesAMacVolumeCannotHold) {
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
        uint64_t size;
    } cases[] = {
        {"names equal but for case",
         [](const QString& r) {
             makeFile(r + "/x/Read", "");
             makeFile(r + "/x/read", "");
         },
         8u << 20},
        {"composed and decomposed é",
         [](const QString& r) {
             makeFile(r + QString::fromUtf8("/x/caf\xC3\xA9"), "");
             makeFile(r + QString::fromUtf8("/x/cafe\xCC\x81"), "");
         },
         8u << 20},
        {"a name that is not UTF-8",
         [](const QString& r) {
             makeFolder(r);
             ::close(
                 ::open(QByteArray(QFile::encodeName(r) + "/bad\xFF").constData(), O_CREAT | O_WRONLY, 0644));
         },
         8u << 20},
        {"a tree larger than the volume", [](const QString& r) { makeFile(r + "/big", noise(3 << 20, 8)); },
         2u << 20},
    };
    for (const auto& c : cases) {
        QTemporaryDir scratch;
        const QString root = scratch.filePath(QStringLiteral("tree"));
        c.make(root);
        const QString target = scratch.filePath(QStringLiteral("v.img"));
        try {
            VolumeWriter::write(root, target, 0, {QStringLiteral("V"), c.size, m_created, false});
            ADD_FAILURE() << c.what << ": written";
        } catch (const HFSPlusError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_FALSE(QFile::exists(target)) << c.what << ": the image was touched";
        // Qt cannot name a file whose name is not UTF-8, so that one goes by its bytes.
        ::unlink(QByteArray(QFile::encodeName(root) + "/bad\xFF").constData());
    }
}

TEST_F(VolumeRoundTrip, ReportsProgressAndStopsWhenCancelled) {
    std::vector<double> fractions;
    Progress reporting;
    reporting.advanced = [&](double f) { fractions.push_back(f); };
    VolumeWriter::write(m_source, m_image, 0, {QStringLiteral("V"), 8u << 20, m_created, false}, reporting);
    ASSERT_FALSE(fractions.empty());
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(fractions.back(), 1.0);
    QFile::remove(m_image);

    Progress task;
    int calls = 0;
    task.cancelled = [&] { return ++calls > 3; };
    EXPECT_THROW(
        VolumeWriter::write(m_source, m_image, 0, {QStringLiteral("V"), 8u << 20, m_created, false}, task),
        CancellationError);
    writeVolume();
    const QString extracted = m_folder.filePath(QStringLiteral("cancelled"));
    QDir().mkpath(extracted);
    calls = 0;
    EXPECT_THROW(VolumeReader(m_image, 0).extract(extracted, task), CancellationError);
    EXPECT_TRUE(QDir(extracted).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// Files are written several at a time: a stop in the middle of many still leaves nothing behind,
// not even a file one of the writers was filling in when the stop came.
TEST_F(VolumeRoundTrip, AStopAmongManyFilesLeavesTheFolderEmpty) {
    for (int i = 0; i < 150; ++i)
        makeFile(m_source + QStringLiteral("/many/file %1").arg(i), noise(20000 + i, uint32_t(i)));
    writeVolume();
    for (const int stopAfter : {1, 40, 120}) {
        Progress task;
        std::atomic<int> calls = 0;
        task.cancelled = [&] { return ++calls > stopAfter; };
        const QString extracted = m_folder.filePath(QStringLiteral("stopped %1").arg(stopAfter));
        QDir().mkpath(extracted);
        EXPECT_THROW(VolumeReader(m_image, 0).extract(extracted, task), CancellationError) << stopAfter;
        EXPECT_TRUE(QDir(extracted).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << stopAfter;
    }
}

// Many small files and one large one: the catalog spans several index levels and file data
// streams through without being held in memory.
TEST_F(VolumeRoundTrip, LargeTree) {
    for (int f = 0; f < 100; ++f)
        for (int i = 0; i < 100; ++i)
            makeFile(m_source + QStringLiteral("/many/folder %1/file %2.txt").arg(f).arg(i),
                     QByteArray::number(f * 1000 + i));
    const QByteArray block = noise(1 << 20, 10);
    {
        QFile big(m_source + QStringLiteral("/big.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        for (int i = 0; i < 300; ++i) {
            QByteArray chunk = block;
            chunk[0] = char(i);
            big.write(chunk);
        }
    }
    VolumeWriter::write(m_source, m_image, 0, {QStringLiteral("Large"), 400u << 20, m_created, false});
    const QString extracted = m_folder.filePath(QStringLiteral("extracted"));
    QDir().mkpath(extracted);
    std::map<QByteArray, uint32_t> ids;
    {
        VolumeReader reader(m_image, 0);
        for (const VolumeItem& item : reader.items())
            ids[item.path] = item.id;
        reader.extract(extracted);
    }
    const TreeState expected = readTree(m_source, true);
    const TreeState actual = readTree(extracted);
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected);

    // Detach: the same image rewritten from the extracted folder keeps every id and byte.
    VolumeWriter::writeBack(extracted, m_image, 0);
    const QString again = m_folder.filePath(QStringLiteral("again"));
    QDir().mkpath(again);
    VolumeReader reader(m_image, 0);
    std::map<QByteArray, uint32_t> idsAfter;
    for (const VolumeItem& item : reader.items())
        idsAfter[item.path] = item.id;
    EXPECT_TRUE(idsAfter == ids);
    reader.extract(again);
    EXPECT_TRUE(readTree(again) == actual);
}

} // namespace
} // namespace vantle::platform::hfsplus
