// Our hdiutil on real HFS+ volumes, run as a program with the engine's command lines: create,
// attach, detach and convert, checked by our own attach and by 7-Zip and dmg2img.

#include "Platform/ExtendedAttributes.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/ForkData.h"
#include "Platform/HFSPlus/VolumeReader.h"
#include "Platform/UDIF/PartitionMap.h"
#include "Platform/UDIF/UDIFError.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Support/TmpfsFolder.h"
#include "TestDisk.h"
#include "Tools/hdiutil/HFSPlusVolumeBackend.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace vantle::hdiutil {
namespace {

using namespace platform;
using hfsplus::ExtractedVolume;
using udif::test::readFile;
using udif::test::writeFile;

// The space in the name also shows that it travels as one argument and comes back unchanged from
// the volume and from 7-Zip.
const QString kVolumeName = QStringLiteral("Vantle Demo");

// What a Mac would show of a tree: each item's kind, permission bits, modification time,
// contents or link target, and Mac attributes. The extracted volume's own record is left out.
using Tree = std::map<QString, QByteArray>;

// Puts one item into a line of text, so that two trees compare with == and a difference can be
// read in the test's output. File contents go in as a qHash value under the label "sha", and an
// item that cannot be examined becomes "missing" instead of ending the walk.
QByteArray describe(const QString& path) {
    struct stat st {};
    // A link has to be described itself, even when its target does not exist, so it must not be
    // followed.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    QByteArray text = S_ISDIR(st.st_mode) ? "folder" : S_ISLNK(st.st_mode) ? "link" : "file";
    // The mask drops the bits for the item's type and keeps the permissions: 0100755 is written as
    // 755.
    text += " mode=" + QByteArray::number(st.st_mode & 07777, 8);
    // HFS+ stores whole seconds, so comparing fractions would fail on an item that was copied
    // correctly.
    text += " mtime=" + QByteArray::number(qlonglong(st.st_mtim.tv_sec));
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(4096, '\0');
        // readlink adds no terminating zero and returns the length, or -1 on failure. The buffer
        // is cut to that length, and a failure gives an empty target.
        const ssize_t length =
            ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
        text += " target=" + target.left(length < 0 ? 0 : qsizetype(length));
    } else if (S_ISREG(st.st_mode))
        text += " sha=" + QByteArray::number(qHash(readFile(path)));
    if (!S_ISLNK(st.st_mode)) {
        QStringList names = ExtendedAttributes::list(path).value_or(QStringList());
        // The order in which a file system lists attributes means nothing, so the names are sorted
        // to give equal items equal text.
        names.sort();
        for (const QString& name : names)
            text += " " + name.toUtf8() + "=" +
                    ExtendedAttributes::get(path, name).value_or(QByteArray()).toHex();
    }
    return text;
}

// Maps each path, relative to the root, to its description. The root itself is under the empty
// path, so its mode, time and Finder information are compared as well. The order of the walk does
// not matter because the map sorts its keys.
Tree treeOf(const QString& root) {
    Tree tree;
    tree[QString()] = describe(root);
    // Hidden is needed for names such as .background, and System for links whose target is
    // missing. The iterator does not enter linked folders by default, so the Applications link
    // stays one item.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        // The slash keeps the match to the folder and what is inside it; another item whose name
        // merely begins the same way stays in the tree.
        if (relative == ExtractedVolume::folderName() ||
            relative.startsWith(ExtractedVolume::folderName() + QLatin1Char('/')))
            continue;
        tree[relative] = describe(path);
    }
    return tree;
}

// The same tree as a read-only attachment shows it: nothing in it can be written.
Tree readOnly(Tree tree) {
    for (auto& [path, description] : tree) {
        // A link's own mode is not changed by a read-only attachment, so its description is left
        // as it is.
        if (description.startsWith("link"))
            continue;
        // Skips the six characters of " mode=" to reach the first octal digit.
        const qsizetype at = description.indexOf(" mode=") + 6;
        const qsizetype end = description.indexOf(' ', at);
        // Clears the write bits for owner, group and others: 755 becomes 555 and 644 becomes 444.
        const uint mode = description.mid(at, end - at).toUInt(nullptr, 8) & ~0222u;
        description.replace(at, end - at, QByteArray::number(mode, 8));
    }
    return tree;
}

// The folder must still exist, since isEmpty() is also true for one that is gone. A detach has to
// clear the mount folder without removing it.
bool entirelyEmpty(const QString& folder) {
    return QDir(folder).exists() &&
           QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Trimming first matters: the newline that ends the text would otherwise make the last line empty.
// Empty text gives an empty line.
QByteArray lastLine(const QByteArray& text) {
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.isEmpty() ? QByteArray() : lines.last();
}

// Returns the result whatever the exit status, for tests that expect a failure or read the output.
// Where success is required, the fixture's run() checks it.
udif::test::ProcessResult hdiutil(const QStringList& arguments) {
    return udif::test::run(udif::test::toolPath(QStringLiteral("hdiutil")), arguments);
}

// The volume inside a disk image, read by the volume reader: straight from a read/write image,
// from an expanded copy of any other.
struct VolumeOnDisk {
    QString file;
    // Where the volume starts, in bytes from the beginning of the file. It is not zero when a
    // partition map comes first.
    uint64_t offset = 0;
};

// The second path is used only when the image has to be expanded, so callers with a read/write
// image pass an empty one.
VolumeOnDisk volumeOf(const QString& image, const QString& expandedPath) {
    udif::UDIFReader reader(image);
    const auto volume = udif::PartitionMap::hfsVolume(reader);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and an empty result follows.
    EXPECT_TRUE(volume.has_value());
    if (!volume)
        return {};
    // Two offsets add up here: where the disk's bytes begin in the image file, and where the
    // volume begins on that disk.
    if (const auto inPlace = reader.inPlaceOffset())
        return {image, *inPlace + volume->offset};
    reader.expandTo(expandedPath);
    // The expanded copy starts with the disk's first byte, so the volume's own offset is enough.
    return {expandedPath, volume->offset};
}

// Every test works in its own temporary folder with a new staging tree; the images, mount folders
// and extracted files are made beside that tree.
class HFSPlusVolumes : public ::testing::Test {
protected:
    // Builds a tree with the things a plain file copy tends to lose: a hidden folder, execute
    // permission, a resource fork on an empty file, Finder information on a folder and on the
    // root, and a link to an absolute path.
    void SetUp() override {
        staging = folder.filePath(QStringLiteral("staging"));
        const QString contents = staging + QStringLiteral("/Demo.app/Contents");
        QDir().mkpath(contents + QStringLiteral("/MacOS"));
        QDir().mkpath(staging + QStringLiteral("/.background"));
        writeFile(contents + QStringLiteral("/Info.plist"), "<plist version=\"1.0\"><dict/></plist>\n");
        // The bytes vary along the whole 1 MiB, so a block that is missing or in the wrong place
        // changes the contents. A file of one repeated byte would hide that.
        QByteArray program(1 << 20, '\0');
        for (int i = 0; i < program.size(); ++i)
            program[i] = char((i * 7919) ^ (i >> 5));
        writeFile(contents + QStringLiteral("/MacOS/Demo"), program);
        // This is mode 755, which differs from an ordinary file's mode and shows as 555 in a
        // read-only attachment.
        QFile::setPermissions(contents + QStringLiteral("/MacOS/Demo"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        writeFile(staging + QStringLiteral("/.background/background.tiff"), QByteArray(40000, 'b'));
        // The name ends in a carriage return, as a Mac names a folder's custom icon file. It has
        // to survive the catalog and the tools that list it.
        const QString icon = staging + QStringLiteral("/Demo.app/Icon\r");
        writeFile(icon, {});
        // The file's data stays empty and its content is in the attribute alone, so a copy of the
        // data by itself would lose everything.
        ExtendedAttributes::set(icon, QStringLiteral("com.apple.ResourceFork"), QByteArray(5000, 'r'));
        QByteArray finderInfo(32, '\0');
        finderInfo[8] = 0x40; // has a custom icon
        ExtendedAttributes::set(staging + QStringLiteral("/Demo.app"), QStringLiteral("com.apple.FinderInfo"),
                                finderInfo);
        // The staging folder becomes the root of the volume, so its Finder information has to
        // arrive on the root folder.
        ExtendedAttributes::set(staging, QStringLiteral("com.apple.FinderInfo"), finderInfo);
        QFile::link(QStringLiteral("/Applications"), staging + QStringLiteral("/Applications"));
        // Only the path is set. No image exists until a test calls create().
        rw = folder.filePath(QStringLiteral("rw.dmg"));
    }

    // A folder that already exists is fine, so one name can serve several attachments in turn.
    QString mountPoint(const QString& name) {
        const QString path = folder.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // The engine's lines, exactly as it runs them.
    static QStringList createLine(const QString& source, const QString& output) {
        return {"create", "-srcfolder", source, "-volname", kVolumeName,      "-fs", "HFS+", "-format",
                "UDRW",   "-size",      "8m",   "-ov",      "-puppetstrings", output};
    }
    static QStringList attachLine(const QString& image, const QString& mount, bool readOnly) {
        // The two kinds of attachment differ in the last argument alone.
        return {"attach",      image,       "-mountpoint", mount, "-nobrowse",
                "-noautoopen", "-noverify", "-owners",     "on",  readOnly ? "-readonly" : "-readwrite"};
    }

    // ASSERT_EQ leaves this helper and not the test that called it, so after a failed command the
    // test's later steps still run. The message carries the whole command line to show which one
    // failed first.
    void run(const QStringList& line) {
        const auto result = hdiutil(line);
        ASSERT_EQ(result.status, 0) << line.join(QLatin1Char(' ')).toStdString() << "\n"
                                    << result.err.toStdString();
    }
    void create(const QString& output) { run(createLine(staging, output)); }

    QTemporaryDir folder;
    QString staging;
    QString rw;
};

TEST_F(HFSPlusVolumes, CreateWritesAReadWriteImageOfTheFolderNamedAndDatedNow) {
    // A file already in the way gives -ov something to replace.
    writeFile(rw, "an older image");
    // The volume's date has no fractions, so an image made at 10.9 seconds is dated 10. The two
    // seconds of slack here and below keep that from looking like a date outside the run.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
    const auto result = hdiutil(createLine(staging, rw));
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith("PERCENT:0\n"));
    EXPECT_TRUE(result.out.contains("PERCENT:100\n"));

    EXPECT_EQ(udif::UDIFReader(rw).format(), udif::ImageFormat::UDRW);
    // A read/write image is read in place, so no path for an expanded copy is needed.
    const VolumeOnDisk disk = volumeOf(rw, {});
    const hfsplus::VolumeReader reader(disk.file, disk.offset);
    EXPECT_EQ(reader.volume().name, kVolumeName);
    // The 8m of the command line: 8388608 bytes, whatever the size of the folder's contents.
    EXPECT_EQ(reader.volume().size, uint64_t(8) << 20);
    // HFS+ keeps the volume's creation date in local time but the dates of its items in GMT, which
    // is why there are two conversions.
    const QDateTime created = ExtractedVolume::fromLocal(reader.volume().created);
    EXPECT_GE(created, before);
    EXPECT_LE(created, QDateTime::currentDateTimeUtc().addSecs(2));
    // The root holds the folder's contents, not the folder itself.
    EXPECT_EQ(reader.items().at(1).parentID, reader.items().at(0).id);
    // Hidden files are listed too, since a work file may have a name that starts with a dot. The
    // staging folder is not a file and does not appear.
    const QDir root(folder.path());
    EXPECT_EQ(root.entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("rw.dmg")}); // no work file left
}

TEST_F(HFSPlusVolumes, ReadWriteAttachShowsTheTreeAndDetachWritesItBackKeepingIdentity) {
    create(rw);
    const QString mount = mountPoint(QStringLiteral("mount"));
    run(attachLine(rw, mount, false));
    EXPECT_EQ(treeOf(mount), treeOf(staging));
    const QString picture = mount + QStringLiteral("/.background/background.tiff");
    // Taken before anything is changed, to be compared with what the rewritten volume gives for
    // the same file.
    const auto identity = ExtractedVolume::identity(picture);
    ASSERT_TRUE(identity.has_value());

    // The changes are of three kinds: a file added, a file removed and an attribute of the root
    // replaced. The write-back has to carry each of them.
    writeFile(mount + QStringLiteral("/.DS_Store"), QByteArray(6148, 'd'));
    QFile::remove(mount + QStringLiteral("/Demo.app/Contents/Info.plist"));
    QByteArray finderInfo(32, '\0');
    finderInfo[8] = 0x04;
    ExtendedAttributes::set(mount, QStringLiteral("com.apple.FinderInfo"), finderInfo);
    // The detach empties the mount folder, so this is the last moment to record what the image
    // should now hold.
    const Tree changed = treeOf(mount);
    run({"detach", mount});
    EXPECT_TRUE(entirelyEmpty(mount));

    // Attaching again reads the tree from the image, which proves that the changes were written
    // there.
    run(attachLine(rw, mount, true));
    EXPECT_EQ(treeOf(mount), readOnly(changed));
    // The picture was not touched, so it must have kept its ids and dates although the volume
    // around it was written anew.
    EXPECT_EQ(ExtractedVolume::identity(picture), identity);
    const QByteArray written = readFile(rw);
    run({"detach", mount});
    EXPECT_EQ(readFile(rw), written); // read-only: discarded, the image untouched
    // The volume is also read directly, without an attach: its name, its 8 MiB and its creation
    // date must be those it had before the write-back.
    const VolumeOnDisk disk = volumeOf(rw, {});
    const hfsplus::VolumeReader reader(disk.file, disk.offset);
    EXPECT_EQ(reader.volume().name, kVolumeName);
    EXPECT_EQ(reader.volume().size, uint64_t(8) << 20);
    EXPECT_EQ(ExtractedVolume::fromLocal(reader.volume().created), identity->volumeCreated);
}

// The build's whole path: create, change on the attached volume, detach, convert; each final
// format reads back to the same tree through our attach, 7-Zip and dmg2img, and the ids the
// engine read on the attached volume are those of the final image.
TEST_F(HFSPlusVolumes, EveryConvertedFormatHoldsTheTreeWrittenOnTheAttachedVolume) {
    create(rw);
    const QString mount = mountPoint(QStringLiteral("mount"));
    run(attachLine(rw, mount, false));
    writeFile(mount + QStringLiteral("/.DS_Store"), QByteArray(6148, 'd'));
    // The one reference for every format below, taken while the changed volume is still attached.
    const Tree expected = treeOf(mount);
    std::map<QString, ExtractedVolume::ItemIdentity> identities;
    // Items made on the attached volume get their ids when it is written back; the engine asks
    // only for those the image was created with.
    for (const QString& path : {QStringLiteral(".background/background.tiff"), QStringLiteral(".background"),
                                QStringLiteral("Demo.app")}) {
        const auto identity = ExtractedVolume::identity(mount + QLatin1Char('/') + path);
        ASSERT_TRUE(identity.has_value()) << path.toStdString();
        identities[path] = *identity;
    }
    run({"detach", mount});

    // The whole disk as plain bytes, partition map included, for comparison with what dmg2img
    // makes of the compressed images.
    const QString rawOfReadWrite = folder.filePath(QStringLiteral("rw.raw"));
    udif::UDIFReader(rw).expandTo(rawOfReadWrite);
    // Converting reads this image five times and must never alter it.
    const QByteArray rwBytes = readFile(rw);
    const struct {
        const char* format;
        QStringList arguments;
        // Says whether dmg2img and fshfsinfo are run on this format as well, which is the case for
        // UDZO and UDBZ.
        bool dmg2img;
    } lines[] = {
        {"UDZO",
         {"convert", rw, "-format", "UDZO", "-imagekey", "zlib-level=9", "-puppetstrings", "-o", "OUT"},
         true},
        {"UDBZ", {"convert", rw, "-format", "UDBZ", "-puppetstrings", "-o", "OUT"}, true},
        {"ULMO", {"convert", rw, "-format", "ULMO", "-puppetstrings", "-o", "OUT"}, false},
        {"ULFO", {"convert", rw, "-format", "ULFO", "-puppetstrings", "-o", "OUT"}, false},
        {"UDRO", {"convert", rw, "-format", "UDRO", "-puppetstrings", "-o", "OUT"}, false},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.format);
        const QString image = folder.filePath(QStringLiteral("final-%1.dmg").arg(QLatin1String(line.format)));
        QStringList arguments = line.arguments;
        // The table is written before the name of the final image is known, so OUT holds its place
        // until here.
        arguments.replaceInStrings(QStringLiteral("OUT"), image);
        run(arguments);
        EXPECT_EQ(readFile(rw), rwBytes);
        run({"verify", "-puppetstrings", image});

        // Our own attach, read-only: the same tree, and the image untouched.
        const QByteArray imageBytes = readFile(image);
        // Each format gets its own mount folder, so nothing left by one can pass for the contents
        // of the next.
        const QString check = mountPoint(QStringLiteral("check-%1").arg(QLatin1String(line.format)));
        run(attachLine(image, check, true));
        EXPECT_EQ(treeOf(check), readOnly(expected));
        run({"detach", check});
        EXPECT_TRUE(entirelyEmpty(check));
        // Compared after the detach as well, since that is where a write-back would have happened.
        EXPECT_EQ(readFile(image), imageBytes);

        // 7-Zip tests every chunk and the volume, and extracts the same files.
        const auto tested = udif::test::run(QStringLiteral("7zz"), {QStringLiteral("t"), image});
        EXPECT_EQ(tested.status, 0) << tested.out.toStdString();
        const QString extracted = folder.filePath(QStringLiteral("7zz-%1").arg(QLatin1String(line.format)));
        // 7-Zip takes the output folder attached to -o, with no space between them.
        const auto unpacked = udif::test::run(QStringLiteral("7zz"),
                                              {QStringLiteral("x"), QStringLiteral("-o") + extracted, image});
        ASSERT_EQ(unpacked.status, 0) << unpacked.out.toStdString();
        // 7-Zip puts the volume's contents in a folder named after the volume.
        const QString volumeFolder = extracted + QLatin1Char('/') + kVolumeName;
        std::map<QString, QByteArray> files;
        std::map<QString, QByteArray> sourceFiles;
        // The expected contents come from the staging folder, the original source, and not from
        // anything hdiutil produced. The .DS_Store was made on the attached volume and is missing
        // there, so it is left out here and added by hand below.
        for (const auto& [path, description] : expected)
            if (description.startsWith("file") && path != QLatin1String(".DS_Store"))
                sourceFiles[path] = readFile(staging + QLatin1Char('/') + path);
        QDirIterator it(volumeFolder, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Links are left out of the comparison because reading one would give the contents of
            // its target.
            if (!it.fileInfo().isSymLink())
                files[QDir(volumeFolder).relativeFilePath(path)] = readFile(path);
        }
        sourceFiles[QStringLiteral(".DS_Store")] = QByteArray(6148, 'd');
        EXPECT_EQ(files, sourceFiles);
        // 7-Zip re-roots absolute link targets when it extracts; the stored target is the link's contents.
        EXPECT_TRUE(QFileInfo(volumeFolder + QStringLiteral("/Applications")).isSymLink());
        // With -so the item goes to standard output, and for a link that is the target text as
        // stored in the volume.
        const auto target =
            udif::test::run(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-so"), image,
                                                    kVolumeName + QStringLiteral("/Applications")});
        EXPECT_EQ(target.out, QByteArray("/Applications"));

        if (line.dmg2img) {
            const QString raw =
                folder.filePath(QStringLiteral("dmg2img-%1.raw").arg(QLatin1String(line.format)));
            const auto expanded = udif::test::run(QStringLiteral("dmg2img"),
                                                  {QStringLiteral("-i"), image, QStringLiteral("-o"), raw});
            ASSERT_EQ(expanded.status, 0) << expanded.out.toStdString() << expanded.err.toStdString();
            // The two are compared inside EXPECT_TRUE so that a failure does not print megabytes
            // of disk contents.
            EXPECT_TRUE(readFile(raw) == readFile(rawOfReadWrite));
            // libfshfs walks the written-back volume's catalog on its own.
            udif::UDIFReader disk(image);
            const auto volume = udif::PartitionMap::hfsVolume(disk);
            ASSERT_TRUE(volume.has_value());
            const auto listed =
                udif::test::run(QStringLiteral("fshfsinfo"), {QStringLiteral("-H"), QStringLiteral("-o"),
                                                              QString::number(volume->offset), raw});
            EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
            for (const auto& [path, description] : expected) {
                // The root's key is the empty path, which has no line of its own to look for in
                // this form.
                if (path.isEmpty())
                    continue;
                // It shows control characters escaped ("Icon\r" as "Icon\x0d").
                const QByteArray shown = "\n/" + path.toUtf8().replace("\r", "\\x0d") + "\n";
                // The newlines on both sides make the match a whole line. Without them /Demo.app
                // would be found inside /Demo.app/Contents even if its own line were missing.
                EXPECT_TRUE(listed.out.contains(shown)) << shown.toStdString();
            }
        }

        // The final image holds the ids and dates read on the attached read/write volume.
        const VolumeOnDisk disk = volumeOf(image, folder.filePath(QStringLiteral("final.raw")));
        const hfsplus::VolumeReader reader(disk.file, disk.offset);
        for (const auto& [path, identity] : identities) {
            SCOPED_TRACE(path.toStdString());
            const auto& items = reader.items();
            // The reader gives paths as UTF-8 bytes relative to the volume's root, so the key is
            // converted before the comparison.
            const auto item = std::find_if(items.begin(), items.end(), [&](const hfsplus::VolumeItem& i) {
                return i.path == path.toUtf8();
            });
            // The iterator is dereferenced in the next checks, so an item that was not found has
            // to end the test.
            ASSERT_NE(item, items.end());
            EXPECT_EQ(item->id, identity.catalogID);
            EXPECT_EQ(item->parentID, identity.parentID);
            // An item's date is stored in GMT and the volume's in local time; exchanging the two
            // conversions would shift both dates by the time zone.
            EXPECT_EQ(ExtractedVolume::fromGMT(item->created), identity.created);
            EXPECT_EQ(ExtractedVolume::fromLocal(reader.volume().created), identity.volumeCreated);
        }
    }
}

TEST_F(HFSPlusVolumes, AttachWithPlistChoosesItsOwnMountPoint) {
    create(rw);
    // No mount point is given, so the property list printed on standard output is the only place
    // where the test can learn it.
    const auto attached = hdiutil({"attach", rw, "-plist", "-noverify"});
    ASSERT_EQ(attached.status, 0) << attached.err.toStdString();
    const QString info = folder.filePath(QStringLiteral("attach.plist"));
    writeFile(info, attached.out);
    // Python's plistlib reads the output, so the property list is judged by a parser that shares
    // no code with the tool. The file's path arrives as sys.argv[1], which avoids quoting it
    // inside the script.
    const auto parsed = udif::test::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import plistlib,sys; "
                        "print(plistlib.load(open(sys.argv[1],'rb'))['system-entities'][0]['mount-point'])"),
         info});
    ASSERT_EQ(parsed.status, 0) << attached.out.toStdString();
    const QString mount = QString::fromUtf8(parsed.out.trimmed());
    EXPECT_FALSE(mount.contains(kVolumeName));
    EXPECT_EQ(treeOf(mount), treeOf(staging));
    run({"detach", mount});
    // The folder was chosen by the tool, and it too must be left in place and empty.
    EXPECT_TRUE(entirelyEmpty(mount));
}

TEST_F(HFSPlusVolumes, TwoAttachmentsOfDifferentImagesStayApart) {
    const QString first = folder.filePath(QStringLiteral("a.dmg"));
    const QString second = folder.filePath(QStringLiteral("b.dmg"));
    // Both images come from the same folder and have the same volume name, so nothing inside them
    // tells the attachments apart.
    create(first);
    create(second);
    const QString mountA = mountPoint(QStringLiteral("a"));
    const QString mountB = mountPoint(QStringLiteral("b"));
    run(attachLine(first, mountA, false));
    run(attachLine(second, mountB, false));
    writeFile(mountA + QStringLiteral("/only-a"), "a");
    writeFile(mountB + QStringLiteral("/only-b"), "b");
    // The second attachment is ended first, and with -force. The check below still finds its new
    // file in the image, so -force must not skip a write-back that can succeed.
    run({"detach", mountB, "-force"});
    run({"detach", mountA});
    for (const auto& [image, mine, other] :
         {std::tuple{first, "only-a", "only-b"}, std::tuple{second, "only-b", "only-a"}}) {
        const QString check = mountPoint(QStringLiteral("check"));
        run(attachLine(image, check, true));
        // The last letter of the name is also what was written into the file: "only-a" holds "a".
        EXPECT_EQ(readFile(check + QLatin1Char('/') + QLatin1String(mine)), QByteArray(mine).right(1));
        EXPECT_FALSE(QFile::exists(check + QLatin1Char('/') + QLatin1String(other)));
        run({"detach", check});
    }
}

// A write-back that cannot succeed loses nothing: the image stays as it was, the mount folder
// keeps the changes, and only -force ends the attachment.
TEST_F(HFSPlusVolumes, AWriteBackThatFailsLeavesTheImageAndTheMountFolder) {
    create(rw);
    const QByteArray before = readFile(rw);
    const QString mount = mountPoint(QStringLiteral("mount"));
    run(attachLine(rw, mount, false));
    QFile big(mount + QStringLiteral("/too-big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 12 MiB cannot fit in a volume of 8 MiB, so the write-back is certain to fail.
    ASSERT_TRUE(big.resize(qint64(12) << 20)); // sparse: no disk space used
    big.close();
    // Recorded after the file is closed, so that its final size and time are in the snapshot.
    const Tree changed = treeOf(mount);

    const auto refused = hdiutil({"detach", mount});
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(lastLine(refused.err).startsWith("hdiutil: detach failed - ")) << refused.err.toStdString();
    EXPECT_EQ(readFile(rw), before);
    // The refused detach must leave the mount folder complete, as it now holds the only copy of
    // the changes. The forced detach below also needs the attachment to be still there.
    EXPECT_EQ(treeOf(mount), changed);

    const auto forced = hdiutil({"detach", mount, "-force"});
    EXPECT_NE(forced.status, 0); // the changes could not be kept: said, not hidden
    EXPECT_TRUE(lastLine(forced.err).contains("discarded")) << forced.err.toStdString();
    EXPECT_TRUE(entirelyEmpty(mount));
    EXPECT_EQ(readFile(rw), before);
    EXPECT_NE(hdiutil({"detach", mount}).status, 0); // no longer attached
    // The filter matches hidden files with "detach" in their name, beside the image. Neither the
    // refused nor the forced detach may leave one there.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral(".*detach*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// A write-back stopped at any point (the build cancelled, the process asked to end) leaves the
// image exactly as it was; the next one completes.
TEST_F(HFSPlusVolumes, AWriteBackStoppedAtAnyStepLeavesTheImageAsItWas) {
    create(rw);
    const QString mount = mountPoint(QStringLiteral("mount"));
    run(attachLine(rw, mount, false));
    writeFile(mount + QStringLiteral("/.DS_Store"), QByteArray(6148, 'd'));
    const Tree changed = treeOf(mount);
    const QByteArray before = readFile(rw);
    udif::UDIFReader reader(rw);
    const auto volume = udif::PartitionMap::hfsVolume(reader);
    // Both optionals are dereferenced in the next statement, so an image that cannot be written in
    // place ends the test here.
    ASSERT_TRUE(volume && reader.inPlaceOffset());
    // The offset counts from the start of the image file, so the position of the disk's data is
    // added to the volume's position on the disk.
    const VolumeRegion region{QFileInfo(rw).canonicalFilePath(), *reader.inPlaceOffset() + volume->offset,
                              volume->length};

    HFSPlusVolumeBackend backend;
    bool completed = false;
    // Round one cancels at the first question, round two at the second, and so on, so each point
    // where the write-back asks is a stopping point once. The first round in which it asks fewer
    // times than stopAt runs to the end. The upper bound only keeps a write-back that never
    // completes from looping for good.
    for (int stopAt = 1; stopAt < 1000 && !completed; ++stopAt) {
        SCOPED_TRACE(stopAt);
        // Counted anew in each round; a count carried over would cancel later rounds at their
        // first question.
        int asked = 0;
        Progress progress;
        progress.cancelled = [&] { return ++asked >= stopAt; };
        try {
            // Called directly and not through the program, because the test has to decide the
            // exact moment of the cancellation.
            backend.update(mount, region, progress);
            completed = true;
        } catch (const CancellationError&) {
            // The next round starts from the same image and folder, so a difference ends the test
            // at the step that caused it.
            ASSERT_EQ(readFile(rw), before);
            ASSERT_EQ(treeOf(mount), changed);
        }
    }
    EXPECT_TRUE(completed);
    // The earlier comparisons would also pass if nothing were ever written. This one shows that
    // the completed round did change the image.
    EXPECT_NE(readFile(rw), before);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral(".*detach*")}, QDir::Files | QDir::Hidden),
              QStringList());
    // The attachment is still on record, so this detach writes the same folder back once more,
    // over a volume that already has the changes.
    run({"detach", mount});
    run(attachLine(rw, mount, true));
    EXPECT_EQ(treeOf(mount), readOnly(changed));
    run({"detach", mount});
}

// A folder that does not fit, a name a Mac cannot show, a damaged volume: a non-zero exit with
// the reason last on standard error, and nothing left behind.
TEST_F(HFSPlusVolumes, FailuresEndClearlyAndLeaveNothingBehind) {
    create(rw);
    const QString damaged = folder.filePath(QStringLiteral("damaged.dmg"));
    {
        QByteArray bytes = readFile(rw);
        udif::UDIFReader reader(rw);
        const auto volume = udif::PartitionMap::hfsVolume(reader);
        ASSERT_TRUE(volume && reader.inPlaceOffset());
        // The volume header begins 1024 bytes into the volume, and the bytes overwritten lie
        // inside it. The partition map is untouched, so the volume is still found and the attach
        // fails only when it reads the volume.
        const qsizetype catalogNode = qsizetype(*reader.inPlaceOffset() + volume->offset + 1024 + 0x110);
        bytes.replace(catalogNode, 8,
                      QByteArray(8, '\xff')); // the catalog's first extent, far outside the volume
        writeFile(damaged, bytes);
    }
    const QString out = folder.filePath(QStringLiteral("new.dmg"));
    const QString mount = mountPoint(QStringLiteral("mount"));
    // The program alone fills 1 MiB, which leaves no room in a volume of that size for the other
    // files and the volume's own structures.
    const QStringList tooSmall = {"create", "-srcfolder", staging,          "-volname", kVolumeName,
                                  "-fs",    "HFS+",       "-format",        "UDRW",     "-size",
                                  "1m",     "-ov",        "-puppetstrings", out};
    // HFS+ names hold at most 255 characters, so 300 are refused whatever the size of the volume.
    const QStringList badName = {
        "create", "-srcfolder", staging,          "-volname", QString(300, QLatin1Char('x')),
        "-fs",    "HFS+",       "-format",        "UDRW",     "-size",
        "8m",     "-ov",        "-puppetstrings", out};
    const struct {
        QStringList line;
        const char* expected;
    } cases[] = {
        {tooSmall, "MB"},
        {badName, "name of a Mac volume"},
        {attachLine(damaged, mount, false), "attach failed - "},
        {attachLine(damaged, mount, true), "attach failed - "},
    };
    // Listed after the damaged image is written and before the first command, so any file a failed
    // command leaves makes the lists differ.
    const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.join(QLatin1Char(' ')).toStdString());
        const auto result = hdiutil(c.line);
        EXPECT_NE(result.status, 0);
        EXPECT_TRUE(lastLine(result.err).contains(c.expected)) << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        // Holds for the two create lines trivially; for the attach lines it shows that nothing was
        // extracted before the damage was noticed.
        EXPECT_TRUE(entirelyEmpty(mount));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }
    EXPECT_NE(hdiutil({"detach", mount}).status, 0); // the failed attach left no attachment

    // An image in use is not replaced under its attachment.
    run(attachLine(rw, mount, false));
    const QByteArray attached = readFile(rw);
    // This line carries -ov, which replaces a file that nobody uses. Here the image is attached
    // read/write, and replacing it would leave the later write-back with a different volume.
    const auto replaced = hdiutil(createLine(staging, rw));
    EXPECT_NE(replaced.status, 0);
    EXPECT_TRUE(lastLine(replaced.err).contains("detach it first")) << replaced.err.toStdString();
    EXPECT_EQ(readFile(rw), attached);
    run({"detach", mount});
}

// A file of the volume made to name blocks of another, as a crafted image can: attach refuses the
// image by their names before anything reaches the mount folder.
TEST_F(HFSPlusVolumes, AttachRefusesFilesSharingBlocksByName) {
    create(rw);
    QByteArray bytes = readFile(rw);
    {
        const VolumeOnDisk disk = volumeOf(rw, {});
        const hfsplus::VolumeReader reader(disk.file, disk.offset);
        // Indexes the data forks by path, so that the two files can be picked by name below.
        std::map<QByteArray, hfsplus::format::ForkData> forks;
        for (const hfsplus::VolumeItem& item : reader.items())
            forks[item.path] = item.dataFork;
        // The picture's record made to name the first ten blocks of the program.
        QByteArray picture(hfsplus::format::kForkDataSize, '\0'),
            onProgram(hfsplus::format::kForkDataSize, '\0');
        hfsplus::format::ForkData fork = forks.at(".background/background.tiff");
        // Stored in the form it has on disk, the fork becomes a byte pattern that can be searched
        // for in the image.
        fork.store(reinterpret_cast<uint8_t*>(picture.data()));
        // Only the start block changes. Length and block count stay valid, and the blocks named do
        // exist, so the overlap with the program is the one thing wrong with the image.
        fork.extents[0].startBlock = forks.at("Demo.app/Contents/MacOS/Demo").extents[0].startBlock;
        fork.store(reinterpret_cast<uint8_t*>(onProgram.data()));
        const qsizetype at = bytes.indexOf(picture);
        // A result of -1 means that the record was not found, and replacing at that position would
        // not make the image this test needs.
        ASSERT_GT(at, 0);
        // Both patterns have the same length, so nothing after the record moves.
        bytes.replace(at, picture.size(), onProgram);
    }
    writeFile(rw, bytes);
    const QString mount = mountPoint(QStringLiteral("mount"));
    // A read-only attachment would never write the shared blocks back, yet it has to refuse the
    // image as well.
    for (const bool readOnly : {true, false}) {
        const auto result = hdiutil(attachLine(rw, mount, readOnly));
        EXPECT_NE(result.status, 0);
        EXPECT_TRUE(lastLine(result.err)
                        .contains("“.background/background.tiff” and “Demo.app/Contents/MacOS/Demo” "
                                  "claim the same blocks"))
            << result.err.toStdString();
        EXPECT_TRUE(entirelyEmpty(mount));
    }
    // Neither refusal may leave a record behind, so there is nothing to detach.
    EXPECT_NE(hdiutil({"detach", mount}).status, 0);
}

// A sparse file longer than any volume holds (a tmpfs keeps one in no room) wrapped its block
// count in 32 bits: 16 TiB and 8 KiB became two blocks and a damaged image was reported made. It
// is refused by its name and real length, and no image is left.
TEST_F(HFSPlusVolumes, CreateRefusesAFileLongerThanAVolumeHoldsByItsNameAndLength) {
    // The test needs a file system that accepts a file longer than 16 TiB; where none is available
    // it is skipped.
    const vantle::test::TmpfsFolder memory;
    if (memory.path().isEmpty())
        GTEST_SKIP()
            << "no tmpfs here (/dev/shm, /run/user/<uid>) and none can be mounted: ext4 holds no file "
               "longer than 16 TiB";
    const QString source = memory.path() + QStringLiteral("/source");
    QDir().mkpath(source + QStringLiteral("/Huge.app/Contents"));
    const QString out = folder.filePath(QStringLiteral("huge.dmg"));
    // With blocks of 4096 bytes the first length is 2^32 + 2 blocks, which 32 bits would cut to 2.
    // The second is 5 x 2^30 blocks and would be cut to 2^30, so one case wraps to almost nothing
    // and the other to a large count.
    for (const qint64 length : {(qint64(16) << 40) + 8192, qint64(20) << 40}) {
        SCOPED_TRACE(length);
        QFile store(source + QStringLiteral("/Huge.app/Contents/store"));
        // The second round opens the same file again, and Truncate makes it start from zero
        // length.
        ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Only the length is set. No data is written, so the file takes almost no memory.
        ASSERT_TRUE(store.resize(length));
        store.close();
        const auto result = hdiutil({"create", "-srcfolder", source, "-volname", kVolumeName, "-fs", "HFS+",
                                     "-format", "UDRW", "-size", "50m", "-ov", "-puppetstrings", out});
        EXPECT_NE(result.status, 0);
        EXPECT_FALSE(result.out.contains("created:"));
        // The path, the closing quotation mark and the length are matched as one piece, so a
        // length that had wrapped could not pass. For the first round it must read 17592186052608.
        EXPECT_TRUE(lastLine(result.err)
                        .contains(QByteArray(QFile::encodeName(store.fileName()) + "” is " +
                                             QByteArray::number(length) + " bytes long")))
            << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

} // namespace
} // namespace vantle::hdiutil
