// Builds real images with our own disk-image tools and checks them with independent readers.
#include "AppBundle/AppBundleFixture.h"
#include "AppBundle/AppInspector.h"
#include "DMGEngine/BuildError.h"
#include "DMGEngine/DMGBuilder.h"
#include "DMGEngine/DiskImageOperations.h"
#include "DMGEngine/Finder/AliasRecord.h"
#include "DMGEngine/Finder/DSStoreReader.h"
#include "DMGEngine/PreparationSteps.h"
#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/QtPrinters.h"
#include "DMGEngine/ToolPaths.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/Images/ICNSWriter.h"
#include "Platform/PropertyListTree.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TmpfsFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

namespace vantle {
namespace {

// One parameter set of the suite below. The code names the test and the optional copy of the
// image, while the other two fields go into the export request.
struct Format {
    const char* code;
    ImageFormatOption format;
    CompressionFormat compression;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Format. Without it, a failure would print the raw bytes of the struct.
void PrintTo(const Format& format, std::ostream* out) {
    *out << format.code;
}

// Blocks for at most two minutes and returns standard output alone, decoded as UTF-8, so it suits
// listings and short text but not binary contents. The exit code is stored only when the caller
// passes a place for it.
QString run7zz(const QStringList& arguments, int* status = nullptr) {
    QProcess process;
    process.start(QStringLiteral("7zz"), arguments);
    process.waitForFinished(120000);
    if (status)
        *status = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// 7-Zip's listing as path → the properties of that item.
QMap<QString, QMap<QString, QString>> listing(const QString& image) {
    // Lines of the form "key = value" gather in current until a blank line ends the item. Blocks
    // without a Path are dropped, since they have nothing to be filed under.
    QMap<QString, QMap<QString, QString>> items;
    QMap<QString, QString> current;
    const auto flush = [&] {
        if (current.contains(QStringLiteral("Path")))
            items[current.value(QStringLiteral("Path"))] = current;
        current.clear();
    };
    for (const QString& line : run7zz({QStringLiteral("l"), QStringLiteral("-slt"), image}).split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            flush();
            continue;
        }
        // Only the first separator splits the line, so a value may contain " = " itself. For "Mode
        // = lrwxrwxrwx" the index is 4 and the value starts at 4 + 3 = 7. Lines without a
        // separator are passed over.
        const qsizetype equals = line.indexOf(QStringLiteral(" = "));
        if (equals > 0)
            current[line.left(equals)] = line.mid(equals + 3);
    }
    // The text may end without a blank line, and the last item would then be lost.
    flush();
    return items;
}

// Each byte goes through quint8 first, because char may be signed: 0x80 would widen to 0xFFFFFF80
// and spoil the higher bytes. The bytes 00 00 01 02 give 258. The caller makes sure that four
// bytes exist from offset on.
quint32 bigEndian32(const QByteArray& bytes, int offset) {
    return (quint32(quint8(bytes[offset])) << 24) | (quint32(quint8(bytes[offset + 1])) << 16) |
           (quint32(quint8(bytes[offset + 2])) << 8) | quint32(quint8(bytes[offset + 3]));
}

// The background alias inside the icon-view settings of the volume's root.
QByteArray backgroundAlias(const QByteArray& layout) {
    // The folder's own settings are filed under the name ".", and the data of its icvp record is a
    // binary property list. The result is empty when the record or the alias key is absent, which
    // the caller's size check then reports.
    for (const finder::DSStoreReader::Record& record : finder::DSStoreReader::records(layout)) {
        if (record.name != QLatin1String(".") || record.code != QLatin1String("icvp"))
            continue;
        // Stays null when the data can't be parsed, and the test of settings below then skips the
        // lookup.
        plist_t root = nullptr;
        plist_from_bin(record.data.constData(), uint32_t(record.data.size()), &root);
        const platform::PropertyListTree settings(root);
        QByteArray alias;
        if (plist_t value =
                settings ? plist_dict_get_item(settings.get(), "backgroundImageAlias") : nullptr) {
            char* bytes = nullptr;
            uint64_t length = 0;
            // libplist hands out an allocated copy that the caller has to free. QByteArray copies
            // the bytes before that happens.
            plist_get_data_val(value, &bytes, &length);
            alias = QByteArray(bytes, qsizetype(length));
            std::free(bytes);
        }
        return alias;
    }
    return {};
}

// The export of the app "Foo" at `app` into `output`, with the new-project design.
BuildRequest exportOfFoo(const QString& app, const QString& output) {
    // Only the app, its label, the file name and the two paths are filled in, and everything else
    // keeps its default. The label is also the bundle's name inside the image, which the tests
    // look up as "Foo.app".
    BuildRequest request;
    AppReference reference;
    reference.path = app;
    reference.name = QStringLiteral("Foo");
    reference.bundleIdentifier = QStringLiteral("com.example.foo");
    request.project.app = reference;
    request.project.appItem.label = QStringLiteral("Foo.app");
    request.project.export_.fileName = QStringLiteral("Foo");
    request.appURL = app;
    request.outputURL = output;
    return request;
}

// Builds a small but complete app for each format: property list, icon, program and a symbolic
// link. SetUp then prepares the request from it, so a test body only has to run the build and look
// at the result.
class EndToEnd : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("7zz")).isEmpty())
            GTEST_SKIP() << "7zz is not installed";
        ASSERT_TRUE(test::makeAppBundle(m_app, {{"CFBundleIdentifier", "com.example.foo"},
                                                {"CFBundleName", "Foo"},
                                                {"CFBundleExecutable", "Foo"},
                                                {"CFBundleIconFile", "AppIcon"}}));
        QDir().mkpath(m_app + QStringLiteral("/Contents/Resources"));
        QImage icon(256, 256, QImage::Format_ARGB32);
        icon.fill(QColor(40, 120, 220));
        // The writer returns an empty value on success, hence the isEmpty.
        ASSERT_TRUE(platform::images::ICNSWriter::writeFile(
                        m_app + QStringLiteral("/Contents/Resources/AppIcon.icns"), {{icon, 72}})
                        .isEmpty());
        QByteArray data(4 * 1024 * 1024, '\0');
        // The fixed seed gives the same 4 MiB on every run. The offset grows by 4, so i % 3 goes
        // 0, 1, 2, 0: one word in three is zero and the others are random, which leaves the data
        // only partly compressible.
        QRandomGenerator generator(7);
        for (qsizetype i = 0; i < data.size(); i += 4)
            *reinterpret_cast<quint32*>(data.data() + i) = i % 3 ? generator.generate() : 0;
        ASSERT_TRUE(test::writeFile(m_app + QStringLiteral("/Contents/MacOS/Foo"), data));
        // The target is relative, so the link still resolves inside the bundle after the app has
        // been copied elsewhere.
        ASSERT_TRUE(QFile::link(QStringLiteral("AppIcon.icns"),
                                m_app + QStringLiteral("/Contents/Resources/Current")));

        m_request = exportOfFoo(m_app, m_output);
        m_request.project.export_.imageFormat = GetParam().format;
        m_request.project.export_.compression = GetParam().compression;
    }

    // Has to be declared before the paths, because members are initialised in order and both paths
    // are made from this folder.
    QTemporaryDir m_root;
    QString m_app = m_root.filePath(QStringLiteral("Source/Foo.app"));
    QString m_output = m_root.filePath(QStringLiteral("Foo.dmg"));
    BuildRequest m_request;
};

TEST_P(EndToEnd, BuildsAnImageThatIndependentReadersAndTheMountTestAccept) {
    BuildEventStream events;
    BuildResult result;
    try {
        result = DMGBuilder::build(m_request, events, CancellationToken());
    } catch (const std::exception&) {
        // The exception alone says little about how far the build got, so the events it sent are
        // added to the failure text.
        QStringList log;
        while (const std::optional<BuildEvent> event = events.next())
            log.append(event->text());
        FAIL() << userMessage(std::current_exception()).toStdString() << "\n"
               << log.join(u'\n').toStdString();
    }
    // Setting this variable keeps a copy of each image for a look by hand. It happens before the
    // checks, so an image that fails them is kept as well.
    const QString copyFolder = qEnvironmentVariable("VANTLE_E2E_OUTPUT");
    if (!copyFolder.isEmpty()) {
        QDir().mkpath(copyFolder);
        const QString copy =
            copyFolder + QStringLiteral("/Foo-") + QLatin1String(GetParam().code) + QStringLiteral(".dmg");
        // QFile::copy never overwrites, so a copy from an earlier run would otherwise stay in
        // place.
        QFile::remove(copy);
        QFile::copy(m_output, copy);
    }

    ASSERT_TRUE(result.mountTest);
    EXPECT_TRUE(result.mountTest->passed());
    // A read/write image is expected to report no checksum result at all, which differs from a
    // failed one. The other formats have to report true.
    EXPECT_EQ(result.checksumVerified,
              GetParam().format == ImageFormatOption::readWrite ? std::nullopt : std::optional<bool>(true));

    // 7-Zip names the volume's items below the volume's own name.
    const auto items = listing(m_output);
    QMap<QString, QString> byName;
    // Drops the first path component: "Volume/Foo.app/Contents" is filed under "Foo.app/Contents".
    // The full path stays as the value, because 7-Zip needs it to extract the item.
    for (auto it = items.begin(); it != items.end(); ++it)
        byName[it.key().section(u'/', 1)] = it.key();
    for (const char* name : {"Foo.app", "Foo.app/Contents/Info.plist", "Foo.app/Contents/MacOS/Foo",
                             "Applications", ".background/background.tiff", ".DS_Store", ".VolumeIcon.icns"})
        EXPECT_TRUE(byName.contains(QLatin1String(name)))
            << name << " in " << byName.keys().join(u' ').toStdString();
    // macOS leaves these two folders on volumes it has mounted for writing, and they don't belong
    // in a finished image.
    EXPECT_FALSE(byName.contains(QStringLiteral(".fseventsd")));
    EXPECT_FALSE(byName.contains(QStringLiteral(".Trashes")));
    const QString linkPath = byName.value(QStringLiteral("Applications"));
    // As in ls, a mode that starts with "l" marks a symbolic link. A copied folder would show "d"
    // here.
    EXPECT_TRUE(items.value(linkPath).value(QStringLiteral("Mode")).startsWith(u'l'));
    // Written to standard output, a link is its target text (extracted, 7-Zip rewrites absolute targets).
    EXPECT_EQ(run7zz({QStringLiteral("x"), QStringLiteral("-so"), m_output, linkPath}),
              QStringLiteral("/Applications"));
    if (GetParam().format == ImageFormatOption::compressed) {
        int status = -1;
        run7zz({QStringLiteral("t"), m_output}, &status);
        EXPECT_EQ(status, 0);
    }

    // The alias of the background names the picture by the ids and the volume date the image holds.
    QTemporaryDir mount;
    // Attached read-only, so that looking at the volume can't change the ids and dates being
    // compared.
    DMGBuilder::attach(m_output, mount.path(), true, {}, CancellationToken());
    const auto identity =
        platform::hfsplus::ExtractedVolume::identity(mount.filePath(".background/background.tiff"));
    QFile layoutFile(mount.filePath(QStringLiteral(".DS_Store")));
    ASSERT_TRUE(layoutFile.open(QIODevice::ReadOnly));
    const QByteArray alias = backgroundAlias(layoutFile.readAll());
    const std::optional<QByteArray> rootInfo =
        platform::ExtendedAttributes::get(mount.path(), QStringLiteral("com.apple.FinderInfo"));
    // The checks from here on use values held in memory. An ASSERT that fails returns from the
    // test, and by now the volume is detached.
    DMGBuilder::detach(mount.path(), {}, CancellationToken());
    ASSERT_TRUE(identity);
    // Guards the reads below, the furthest of which takes bytes 114 to 117.
    ASSERT_GE(alias.size(), 150);
    EXPECT_EQ(bigEndian32(alias, 46), identity->parentID) << "folder id";
    EXPECT_EQ(bigEndian32(alias, 114), identity->catalogID) << "file id";
    // HFS+ dates count seconds from 1904 and Qt's from 1970, so the volume's date is converted
    // before it is compared with the alias.
    EXPECT_EQ(bigEndian32(alias, 38), quint32(finder::AliasRecord::secondsSince1904(
                                          double(identity->volumeCreated.toSecsSinceEpoch()))))
        << "volume date";
    ASSERT_TRUE(rootInfo && rootInfo->size() == 32);
    EXPECT_TRUE(rootInfo->at(8) & 0x04) << "custom-icon flag on the volume root";
}

// The last argument names each instance after its code, as in ".../UDZO" instead of a bare index.
// GoogleTest requires these names to be unique and free of punctuation, so a new row needs its own
// code.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, EndToEnd,
    ::testing::Values(Format{"UDZO", ImageFormatOption::compressed, CompressionFormat::zlib},
                      Format{"UDBZ", ImageFormatOption::compressed, CompressionFormat::bzip2},
                      Format{"ULMO", ImageFormatOption::compressed, CompressionFormat::lzma},
                      Format{"ULFO", ImageFormatOption::compressed, CompressionFormat::lzfse},
                      Format{"UDRO", ImageFormatOption::readOnly, CompressionFormat::zlib},
                      Format{"UDRW", ImageFormatOption::readWrite, CompressionFormat::zlib}),
    [](const auto& info) { return std::string(info.param.code); });

// An app holding a large sparse file (a preallocated store, a disk image of its own): small on the
// disk and in the work folder, but a volume has no holes and holds every byte of it.
class SparseAppExport : public ::testing::Test {
protected:
    // 200 MiB, or 209,715,200 bytes. The tests take an eighth of it, 25 MiB, as the limit for room
    // used on disk: far more than the real contents need and far less than the holes would take if
    // filled.
    static constexpr qint64 kLength = qint64(200) << 20;

    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("7zz")).isEmpty())
            GTEST_SKIP() << "7zz is not installed";
        ASSERT_TRUE(test::makeAppBundle(m_app, {{"CFBundleIdentifier", "com.example.foo"},
                                                {"CFBundleName", "Foo"},
                                                {"CFBundleExecutable", "Foo"}}));
        ASSERT_TRUE(test::writeFile(m_app + QStringLiteral("/Contents/MacOS/Foo"), QByteArray(4096, '\x7f')));
        QFile store(m_store);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_store).path()));
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        // Growing the file without writing leaves one large hole. The pieces are then written into
        // it, and since the last one ends exactly at kLength, the length stays as set.
        ASSERT_TRUE(store.resize(kLength));
        for (const auto& [offset, bytes] : m_pieces) {
            ASSERT_TRUE(store.seek(offset));
            ASSERT_EQ(store.write(bytes), bytes.size());
        }
        store.close();
        // This compares the room taken, not the length. Where the file system fills the holes, the
        // app is already over the limit and the later checks would mean nothing.
        if (AppInspector::directorySize(m_app) > kLength / 8)
            GTEST_SKIP() << "the temporary folder's file system keeps no holes";
    }

    // The store's bytes from `offset` on: zeros but for the pieces written.
    QByteArray expected(qint64 offset, qint64 length) const {
        // Each piece is cut to the part that overlaps the range. For the MiB from 104,857,600 on,
        // the middle piece begins 3 bytes in, so its 9000 bytes land at index 3. A piece that
        // crosses the edge of a range gives each side its share.
        QByteArray bytes(length, '\0');
        for (const auto& [at, piece] : m_pieces) {
            const qint64 from = std::max(at, offset);
            const qint64 to = std::min(at + piece.size(), offset + length);
            if (from < to)
                std::copy_n(piece.constData() + (from - at), to - from, bytes.data() + (from - offset));
        }
        return bytes;
    }

    QTemporaryDir m_root;
    QString m_app = m_root.filePath(QStringLiteral("Source/Foo.app"));
    QString m_store = m_app + QStringLiteral("/Contents/Resources/Store.db");
    // The pieces sit at the very start, at an odd offset in the middle and in the last four bytes,
    // so a cut-off end or a shifted part would show.
    const std::vector<std::pair<qint64, QByteArray>> m_pieces{{0, QByteArray("head of the store")},
                                                              {kLength / 2 + 3, QByteArray(9000, 'm')},
                                                              {kLength - 4, "end!"}};
};

TEST_F(SparseAppExport, TheWholeFileReachesTheImageWhileTheWorkFolderStaysSmall) {
    BuildRequest request = exportOfFoo(m_app, m_root.filePath(QStringLiteral("Foo.dmg")));

    // The work folder measured at the steps where it holds the most: the staging folder alone, then
    // beside the attached read/write image, then the final image attached for the mount test.
    BuildOperations operations = BuildOperations::standard();
    std::atomic<qint64> peak{0};
    std::atomic<int> looks{0};
    const auto look = [&](const QString& inWork) {
        // Measures the parent of the given path, so each step below has to pass something that
        // lies directly in the work folder.
        const qint64 used = AppInspector::directorySize(QFileInfo(inWork).path());
        peak = std::max(peak.load(), used);
        ++looks;
    };
    // The standard operation is copied out first and captured by value. A wrapper that called
    // operations.spaceOnVolume instead would call itself without end. The two wrappers below
    // follow the same pattern, and all three pass the result on unchanged.
    const auto measure = operations.spaceOnVolume;
    operations.spaceOnVolume = [&, measure](const QString& staging, const CancellationToken& cancellation) {
        look(staging);
        return measure(staging, cancellation);
    };
    const auto creation = operations.volumeFacts.volumeCreationTime;
    operations.volumeFacts.volumeCreationTime = [&, creation](const QString& volume) {
        look(volume);
        return creation(volume);
    };
    const auto inspect = operations.inspectMountedVolume;
    operations.inspectMountedVolume =
        [&, inspect](const QString& mountPoint, const QString& appName, const QString& linkName,
                     const std::optional<QString>& bundleID, std::optional<bool> verifies,
                     const CancellationToken& cancellation) {
            look(mountPoint);
            return inspect(mountPoint, appName, linkName, bundleID, verifies, cancellation);
        };

    BuildEventStream events;
    BuildResult result;
    try {
        result = DMGBuilder::build(request, events, CancellationToken(), operations);
    } catch (const std::exception&) {
        QStringList log;
        while (const std::optional<BuildEvent> event = events.next())
            log.append(event->text());
        FAIL() << userMessage(std::current_exception()).toStdString() << "\n"
               << log.join(u'\n').toStdString();
    }
    ASSERT_TRUE(result.mountTest);
    EXPECT_TRUE(result.mountTest->passed());
    // Without this check, a build that never called the wrappers would leave the peak at 0 and
    // pass the next line.
    EXPECT_GE(looks, 3);
    EXPECT_LT(peak, kLength / 8) << "the work folder took the store's holes in zeros";

    // 7-Zip reads the store back from the image, every byte of it.
    QString inImage;
    for (const QString& path : listing(request.outputURL).keys())
        if (path.section(u'/', 1) == QLatin1String("Foo.app/Contents/Resources/Store.db"))
            inImage = path;
    ASSERT_FALSE(inImage.isEmpty());
    QProcess sevenZip;
    // Read as a stream and not through run7zz, which would decode the binary data as UTF-8 and
    // hold all 200 MiB at once.
    sevenZip.start(QStringLiteral("7zz"),
                   {QStringLiteral("x"), QStringLiteral("-so"), request.outputURL, inImage});
    qint64 read = 0;
    QByteArray pending;
    // waitForReadyRead also returns false once the process has ended, while output may still be
    // waiting. The second condition fetches that rest.
    while (sevenZip.waitForReadyRead(120000) || sevenZip.bytesAvailable() > 0) {
        pending += sevenZip.readAllStandardOutput();
        // Only whole MiB are compared, and the remainder waits for more data. With 2,621,440 bytes
        // pending, 524,288 are left over and 2,097,152 are checked now.
        const qint64 whole = pending.size() - pending.size() % (1 << 20);
        if (whole == 0)
            continue;
        // ASSERT_TRUE on the comparison, not ASSERT_EQ, keeps a mismatch from printing megabytes
        // of data. The offset tells where to look.
        ASSERT_TRUE(pending.left(whole) == expected(read, whole)) << "within the MiB at " << read;
        read += whole;
        pending.remove(0, whole);
    }
    sevenZip.waitForFinished(120000);
    EXPECT_EQ(sevenZip.exitCode(), 0);
    ASSERT_TRUE(pending == expected(read, pending.size())) << "in the last bytes, from " << read;
    // Output that stops early matches everywhere it was compared, so only the total shows that the
    // end is missing.
    EXPECT_EQ(read + pending.size(), kLength);
}

// Our disk-image tool run alone on the app, with the size the engine gives a staging folder
// holding it: the volume it checks against counts the store the way the engine does.
TEST_F(SparseAppExport, TheDiskImageToolTakesTheAppAtTheSizeTheEngineGivesIt) {
    const qint64 measured = BuildOperations::standard().spaceOnVolume(m_app, CancellationToken());
    // The measure has to count the holes at full length, because the volume stores them as real
    // bytes. The room taken on disk would give an image far too small.
    EXPECT_GE(measured, kLength);
    const QString image = m_root.filePath(QStringLiteral("rw.dmg"));
    // Uses run and not runChecked, so a failing tool returns its status here and its output can go
    // into the failure text.
    const ProcessResult created = ProcessRunner::run(
        ToolPaths::kHdiutil,
        {QStringLiteral("create"), QStringLiteral("-srcfolder"), m_app, QStringLiteral("-volname"),
         QStringLiteral("Foo"), QStringLiteral("-fs"), QStringLiteral("HFS+"), QStringLiteral("-format"),
         QStringLiteral("UDRW"), QStringLiteral("-size"),
         DMGBuilder::PreparationSteps::imageSizeArgument(measured), QStringLiteral("-ov"), image},
        {}, CancellationToken());
    ASSERT_EQ(created.status, 0) << created.combined().toStdString();
    // The store's holes stay holes in the image's volume.
    EXPECT_GT(QFileInfo(image).size(), kLength);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(image).constData(), &status), 0);
    // st_blocks counts units of 512 bytes whatever the file system's block size is. The image is
    // longer than the store but takes less than 25 MiB on disk.
    EXPECT_LT(qint64(status.st_blocks) * 512, kLength / 8);
}

// An app holding a file longer than any HFS+ volume holds (sparse, as a tmpfs keeps it in no
// room): the export names the file by its path in the app and its length, and makes no image.
TEST(HugeFileExport, IsRefusedByTheFilesPathAndLength) {
    const test::TmpfsFolder memory;
    if (memory.path().isEmpty())
        GTEST_SKIP()
            << "no tmpfs here (/dev/shm, /run/user/<uid>) and none can be mounted: ext4 holds no file "
               "longer than 16 TiB";
    // The work folder lies there too, so that the copy of the app keeps the file's holes.
    const test::ScopedEnvironment temporary("TMPDIR", memory.path());
    const QString app = memory.path() + QStringLiteral("/Source/Foo.app");
    ASSERT_TRUE(test::makeAppBundle(
        app,
        {{"CFBundleIdentifier", "com.example.foo"}, {"CFBundleName", "Foo"}, {"CFBundleExecutable", "Foo"}}));
    ASSERT_TRUE(test::writeFile(app + QStringLiteral("/Contents/MacOS/Foo"), QByteArray(4096, '\x7f')));
    // 16 TiB plus 8192 bytes, or 17,592,186,052,608. The resize below sets this length without
    // writing any data.
    const qint64 length = (qint64(16) << 40) + 8192;
    QFile store(app + QStringLiteral("/Contents/Resources/Store.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).path()));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    ASSERT_TRUE(store.resize(length));
    store.close();
    const QString output = memory.path() + QStringLiteral("/Foo.dmg");

    BuildEventStream events;
    try {
        DMGBuilder::build(exportOfFoo(app, output), events, CancellationToken());
        // ADD_FAILURE lets the test go on, unlike FAIL, so the check for a leftover image still
        // runs after an export that wrongly succeeded.
        ADD_FAILURE() << "exported";
    } catch (const BuildError& error) {
        EXPECT_EQ(error.step(), BuildStep::createImage);
        // arg inserts the number as plain digits without group separators, so the message has to
        // contain 17592186052608 in just that form.
        EXPECT_TRUE(error.message().contains(
            QStringLiteral("“Foo.app/Contents/Resources/Store.db” is %1 bytes long").arg(length)))
            << error.message().toStdString();
    }
    // A refused export has to leave nothing at the target path, not even an unfinished image.
    EXPECT_FALSE(QFile::exists(output));
}

} // namespace
} // namespace vantle
