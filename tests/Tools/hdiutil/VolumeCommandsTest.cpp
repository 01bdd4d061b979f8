// create, attach and detach around a stand-in volume backend: everything the commands do
// besides the file system itself (partition map, container, registry, in-place write-back).

#include "Platform/UDIF/RawFile.h"
#include "TestDisk.h"
#include "Tools/hdiutil/Commands.h"
#include "Tools/hdiutil/ToolOutput.h"
#include "Tools/hdiutil/VolumeBackend.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

namespace vantle::hdiutil {
namespace {

using platform::udif::RawFile;
using platform::udif::test::readFile;
using platform::udif::test::writeFile;
using Tree = QMap<QString, QByteArray>; // relative path → content; folders end in "/"

Tree treeOf(const QString& root) {
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir())
            tree[relative + QLatin1Char('/')] = {};
        else
            tree[relative] = readFile(path);
    }
    return tree;
}

// Keeps the tree as a serialised map in the volume's region, behind an HFS+ signature so the
// commands find the volume where a real one would be.
class FakeVolumes : public VolumeBackend {
    static constexpr uint64_t kData = 4096;

public:
    void create(const QString& folder, const QString& volumeName, const VolumeRegion& region,
                const Progress&) override {
        store(folder, region, volumeName);
    }
    void extract(const VolumeRegion& region, const QString& folder, AttachedAccess,
                 const Progress&) override {
        RawFile file(region.file);
        QByteArray bytes(qsizetype(region.length - kData), '\0');
        file.read(region.offset + kData, bytes.data(), size_t(bytes.size()));
        QDataStream in(bytes);
        QByteArray magic;
        QString name;
        Tree tree;
        in >> magic >> name >> tree;
        if (magic != "FAKEVOL1")
            throw CommandError(QStringLiteral("no fake volume"));
        for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
            if (it.key().endsWith(QLatin1Char('/')))
                QDir().mkpath(folder + QLatin1Char('/') + it.key());
            else
                writeFile(folder + QLatin1Char('/') + it.key(), it.value());
        }
    }
    void update(const QString& folder, const VolumeRegion& region, const Progress&) override {
        store(folder, region, QStringLiteral("kept"));
    }

private:
    void store(const QString& folder, const VolumeRegion& region, const QString& name) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QByteArray("FAKEVOL1") << name << treeOf(folder);
        if (uint64_t(bytes.size()) > region.length - kData)
            throw CommandError(QStringLiteral("volume full"));
        RawFile file(region.file, RawFile::Mode::ReadWrite);
        file.write(region.offset + 1024, "H+", 2);
        file.write(region.offset + kData, bytes.constData(), size_t(bytes.size()));
    }
};

class VolumeCommands : public ::testing::Test {
protected:
    void SetUp() override {
        setVolumeBackend(&backend);
        staging = folder.filePath(QStringLiteral("staging"));
        QDir().mkpath(staging + QStringLiteral("/Demo.app/Contents"));
        writeFile(staging + QStringLiteral("/Demo.app/Contents/Info.plist"), "<plist/>");
        writeFile(staging + QStringLiteral("/.background/background.tiff"), QByteArray(70000, 'b'));
    }
    void TearDown() override { setVolumeBackend(nullptr); }

    QString createImage(const QString& name) {
        const QString image = folder.filePath(name);
        CreateArguments create;
        create.sourceFolder = staging;
        create.volumeName = QStringLiteral("Demo");
        create.fileSystem = QStringLiteral("HFS+");
        create.format = QStringLiteral("UDRW");
        create.sizeBytes = 2 << 20;
        create.overwrite = true;
        create.output = image;
        EXPECT_EQ(Commands::create(create), 0);
        return image;
    }
    QString mountPoint(const QString& name) {
        const QString path = folder.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    static AttachArguments attachAt(const QString& image, const QString& mount, bool readOnly) {
        AttachArguments attach;
        attach.image = image;
        attach.mountPoint = mount;
        attach.readOnly = readOnly;
        attach.verify = false;
        return attach;
    }

    FakeVolumes backend;
    QTemporaryDir folder;
    QString staging;
};

TEST_F(VolumeCommands, ReadWriteAttachTakesChangesBackIntoTheSameImage) {
    const QString image = createImage(QStringLiteral("rw.dmg"));
    const QString mount = mountPoint(QStringLiteral("mount"));
    ASSERT_EQ(Commands::attach(attachAt(image, mount, false)), 0);
    EXPECT_EQ(treeOf(mount), treeOf(staging));
    writeFile(mount + QStringLiteral("/.DS_Store"), "layout");
    ASSERT_EQ(Commands::detach({mount, false}), 0);
    EXPECT_TRUE(QDir(mount).exists());
    EXPECT_TRUE(treeOf(mount).isEmpty());

    ASSERT_EQ(Commands::attach(attachAt(image, mount, true)), 0);
    EXPECT_EQ(treeOf(mount).value(QStringLiteral(".DS_Store")), QByteArray("layout"));
    ASSERT_EQ(Commands::detach({mount, false}), 0);
    EXPECT_THROW(Commands::detach({mount, false}), CommandError); // no longer attached
}

TEST_F(VolumeCommands, ReadOnlyAttachAndDetachLeaveTheImageByteIdentical) {
    const QString rw = createImage(QStringLiteral("rw.dmg"));
    for (const char* format : {"UDRW", "UDZO", "UDRO"}) {
        SCOPED_TRACE(format);
        const QString image = folder.filePath(QStringLiteral("image-%1.dmg").arg(QLatin1String(format)));
        ConvertArguments convert;
        convert.input = rw;
        convert.format = QLatin1String(format);
        convert.output = image;
        ASSERT_EQ(Commands::convert(convert), 0);
        const QByteArray before = readFile(image);
        const QString mount = mountPoint(QStringLiteral("ro"));
        ASSERT_EQ(Commands::attach(attachAt(image, mount, true)), 0);
        EXPECT_EQ(treeOf(mount), treeOf(staging));
        writeFile(mount + QStringLiteral("/scribble"), "not kept");
        ASSERT_EQ(Commands::detach({mount, false}), 0);
        EXPECT_EQ(readFile(image), before);
    }
}

TEST_F(VolumeCommands, TwoAttachmentsOfDifferentImagesStayApart) {
    const QString first = createImage(QStringLiteral("a.dmg"));
    const QString second = createImage(QStringLiteral("b.dmg"));
    const QString mountA = mountPoint(QStringLiteral("ma"));
    const QString mountB = mountPoint(QStringLiteral("mb"));
    ASSERT_EQ(Commands::attach(attachAt(first, mountA, false)), 0);
    ASSERT_EQ(Commands::attach(attachAt(second, mountB, false)), 0);
    EXPECT_THROW(Commands::attach(attachAt(first, mountPoint(QStringLiteral("mc")), false)), CommandError);
    writeFile(mountA + QStringLiteral("/only-a"), "a");
    writeFile(mountB + QStringLiteral("/only-b"), "b");
    ASSERT_EQ(Commands::detach({mountB, false}), 0);
    ASSERT_EQ(Commands::detach({mountA, false}), 0);

    for (const auto& [image, mine, other] :
         {std::tuple{first, "only-a", "only-b"}, std::tuple{second, "only-b", "only-a"}}) {
        const QString mount = mountPoint(QStringLiteral("check"));
        ASSERT_EQ(Commands::attach(attachAt(image, mount, true)), 0);
        const Tree tree = treeOf(mount);
        EXPECT_TRUE(tree.contains(QLatin1String(mine)));
        EXPECT_FALSE(tree.contains(QLatin1String(other)));
        ASSERT_EQ(Commands::detach({mount, false}), 0);
    }
}

TEST_F(VolumeCommands, AttachWithPlistChoosesItsOwnMountPoint) {
    const QString image = createImage(QStringLiteral("rw.dmg"));
    AttachArguments attach;
    attach.image = image;
    attach.plist = true;
    attach.verify = false;
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(Commands::attach(attach), 0);
    const QByteArray plist = QByteArray::fromStdString(::testing::internal::GetCapturedStdout());
    const QString info = folder.filePath(QStringLiteral("attach.plist"));
    writeFile(info, plist);
    const auto parsed = platform::udif::test::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import plistlib,sys; "
                        "print(plistlib.load(open(sys.argv[1],'rb'))['system-entities'][0]['mount-point'])"),
         info});
    ASSERT_EQ(parsed.status, 0) << plist.toStdString();
    const QString mount = QString::fromUtf8(parsed.out.trimmed());
    EXPECT_FALSE(mount.contains(QStringLiteral("Demo")));
    EXPECT_EQ(treeOf(mount), treeOf(staging));
    ASSERT_EQ(Commands::detach({mount, false}), 0);
}

TEST_F(VolumeCommands, RefusesAMountPointThatIsNotEmptyAndLeavesItAlone) {
    const QString image = createImage(QStringLiteral("rw.dmg"));
    const QString mount = mountPoint(QStringLiteral("busy"));
    writeFile(mount + QStringLiteral("/mine"), "keep");
    EXPECT_THROW(Commands::attach(attachAt(image, mount, false)), CommandError);
    EXPECT_EQ(readFile(mount + QStringLiteral("/mine")), QByteArray("keep"));
}

} // namespace
} // namespace vantle::hdiutil
