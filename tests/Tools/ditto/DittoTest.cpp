/*
 * Runs the ditto tool as a child process on small folder trees and checks the copy, the exit
 * status and the last line of its errors. For a successful copy, the source and the destination
 * are each turned into a sorted list of items and the two lists are compared, so any difference in
 * type, mode, owner, time, content or attributes fails the test. Some steps depend on whether the
 * tests run as the superuser, who can give files away and is not held back by permissions. Folders
 * made read-only or unreadable get their permissions back at the end, so that the temporary folder
 * can be removed.
 */
#include "Platform/ExtendedAttributes.h"
#include "TestDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vantle::ditto {
namespace {

using platform::udif::test::run;
using platform::udif::test::toolPath;
using platform::udif::test::writeFile;
namespace xattr = platform::ExtendedAttributes;

// One entry of a tree as the tests compare it. The comparison is the default one over all fields,
// so a field added here is compared at once and must also be filled in snapshot, which lists the
// values in this order.
struct Item {
    QString relative;
    mode_t type;
    mode_t mode;
    uid_t owner;
    gid_t group;
    qint64 mtimeSeconds;
    long mtimeNanoseconds;
    QByteArray content; // file bytes or link target
    QStringList attributes;
    // The value at each index belongs to the attribute name at the same index.
    QList<QByteArray> values;

    bool operator==(const Item&) const = default;
};

// Lists everything below the root but not the root itself, so a test that cares about the top
// folder's times or attributes has to check them separately. Links are listed as links and are not
// entered.
std::vector<Item> snapshot(const QString& root) {
    std::vector<Item> items;
    // Hidden brings in dot files, and System brings in links that lead nowhere, which Qt would
    // otherwise leave out.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // lstat describes a link itself, where stat would describe its target and fail on a
        // dangling link.
        struct stat info {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        // st_mode holds two things that are kept apart here: for 0100750 the type is 0100000, a
        // regular file, and the mode is 0750.
        Item item{QDir(root).relativeFilePath(path),
                  info.st_mode & S_IFMT,
                  info.st_mode & 07777,
                  info.st_uid,
                  info.st_gid,
                  qint64(info.st_mtim.tv_sec),
                  info.st_mtim.tv_nsec,
                  {},
                  {},
                  {}};
        if (S_ISLNK(info.st_mode))
            item.content = [&] {
                // The target's bytes as stored, not a path Qt has made absolute.
                QByteArray target(4096, '\0');
                // readlink adds no terminating NUL and returns the number of bytes it wrote, so
                // the buffer is cut to that length: a link to "A" leaves one byte of the 4096.
                const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target.data(), 4096);
                return target.left(n);
            }();
        else if (S_ISREG(info.st_mode))
            item.content = platform::udif::test::readFile(path);
        // Linux allows no user attributes on a symbolic link itself, so both lists stay empty for
        // a link.
        if (!S_ISLNK(info.st_mode)) {
            item.attributes = xattr::list(path).value_or(QStringList());
            // A file system may return the names in any order, and sorting makes two equal sets
            // compare as equal. A value that cannot be read is recorded as "?", which keeps names
            // and values in step.
            item.attributes.sort();
            for (const QString& name : item.attributes)
                item.values << xattr::get(path, name).value_or("?");
        }
        items.push_back(item);
    }
    // The order of a folder listing is not fixed and may differ between source and copy. Relative
    // paths are unique within a tree, so sorting by them gives both snapshots one definite order.
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.relative < b.relative; });
    return items;
}

// Sets the access and modification times to the same moment. AT_SYMLINK_NOFOLLOW changes the link
// and not its target, without which the dangling link could not be given a time at all.
void setTime(const QString& path, qint64 seconds, long nanoseconds) {
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// An app bundle in miniature, with what ditto must keep.
QString makeBundle(const QString& folder) {
    const QString app = folder + QStringLiteral("/Source/Demo.app");
    QDir().mkpath(app + QStringLiteral("/Contents/MacOS"));
    QDir().mkpath(app + QStringLiteral("/Contents/Resources/Empty"));
    QDir().mkpath(app + QStringLiteral("/Contents/Frameworks/Kit.framework/Versions/A"));
    writeFile(app + QStringLiteral("/Contents/Info.plist"), "<plist/>");
    writeFile(app + QStringLiteral("/Contents/MacOS/Demo"), QByteArray(3 << 20, '\x7f'));
    QFile::setPermissions(app + QStringLiteral("/Contents/MacOS/Demo"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                              QFile::ExeGroup);
    writeFile(app + QStringLiteral("/Contents/Frameworks/Kit.framework/Versions/A/Kit"), "kit");
    // Files in a folder that ends read-only with an old time: still written when the folder is done.
    for (int i = 0; i < 24; ++i)
        writeFile(app + QStringLiteral("/Contents/Resources/Page%1.strings").arg(i), QByteArray(i, 'p'));
    // Relative links, one with odd bytes, one pointing nowhere.
    QFile::link(QStringLiteral("A"),
                app + QStringLiteral("/Contents/Frameworks/Kit.framework/Versions/Current"));
    ::symlink("Versions/Current/Kit",
              QFile::encodeName(app + QStringLiteral("/Contents/Frameworks/Kit.framework/Kit")).constData());
    ::symlink("../caf\xc3\xa9 \xff missing",
              QFile::encodeName(app + QStringLiteral("/Contents/Resources/dangling")).constData());
    EXPECT_TRUE(xattr::set(app + QStringLiteral("/Contents/Info.plist"),
                           QStringLiteral("com.apple.FinderInfo"), QByteArray(32, '\x01')));
    EXPECT_TRUE(xattr::set(app, QStringLiteral("com.apple.quarantine"), "0081;5f;Safari;"));
    // The length is passed explicitly because the value begins and ends with a NUL; read as a C
    // string it would be empty.
    EXPECT_TRUE(xattr::set(app + QStringLiteral("/Contents/Resources/Empty"),
                           QStringLiteral("org.example.note"), QByteArray("\0x\0", 3)));
    // This gives mode 0505, without write permission even for the owner. It comes after the files,
    // links and attributes inside have been made, since an ordinary user could add nothing to the
    // folder afterwards.
    QFile::setPermissions(app + QStringLiteral("/Contents/Resources"),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    if (::geteuid() == 0) // only the superuser can give items away, and only it keeps owners
        ::lchown(QFile::encodeName(app + QStringLiteral("/Contents/Info.plist")).constData(), 1234, 5678);
    // Creating an entry changes the modification time of its folder, so the times are set last,
    // when nothing more will be added.
    setTime(app + QStringLiteral("/Contents/Info.plist"), 981173106, 123456789);
    setTime(app + QStringLiteral("/Contents/Resources/dangling"), 1000000000, 5);
    setTime(app + QStringLiteral("/Contents/Resources"), 1100000000, 0);
    setTime(app, 1200000000, 42);
    return app;
}

TEST(Ditto, CopiesABundleWithLinksModesTimesAndAttributes) {
    QTemporaryDir folder;
    const QString app = makeBundle(folder.path());
    // Neither Staging nor deeper exists yet, so the tool has to create the missing parent folders
    // itself.
    const QString destination = folder.filePath(QStringLiteral("Staging/deeper/Demo.app"));
    const auto result = run(toolPath(QStringLiteral("ditto")), {app, destination});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();

    const auto copied = snapshot(destination);
    EXPECT_EQ(copied, snapshot(app));
    // The 14 are eight folders, three files and three links; the other 24 are the Page files.
    // Without this count, two snapshots that were both empty would also be equal.
    EXPECT_EQ(copied.size(), 14u + 24u);
    // The folder itself keeps its attributes and times too.
    EXPECT_EQ(xattr::get(destination, QStringLiteral("com.apple.quarantine")), QByteArray("0081;5f;Safari;"));
    struct stat info {};
    ::stat(QFile::encodeName(destination).constData(), &info);
    EXPECT_EQ(info.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(info.st_mtim.tv_nsec, 42);
    // Both read-only folders get write permission back, or an ordinary user could not delete their
    // files when the temporary folder is removed.
    QFile::setPermissions(app + QStringLiteral("/Contents/Resources"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(destination + QStringLiteral("/Contents/Resources"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(Ditto, RefusesBadArgumentsWithAClearLastLine) {
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("src"));
    QDir().mkpath(source);
    const struct {
        QStringList arguments;
        const char* expected;
    } cases[] = {
        {{}, "usage"},
        {{source}, "usage"},
        {{"-V", source, folder.filePath(QStringLiteral("x"))}, "unknown option"},
        {{folder.filePath(QStringLiteral("missing")), folder.filePath(QStringLiteral("x"))}, "No such file"},
        {{source, source + QStringLiteral("/inside")}, "inside the source"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const auto result = run(toolPath(QStringLiteral("ditto")), c.arguments);
        EXPECT_NE(result.status, 0);
        // Only the last line of the errors is searched, so a message followed by further output
        // would not pass.
        EXPECT_TRUE(result.err.trimmed().split('\n').last().contains(c.expected)) << result.err.toStdString();
    }
    // The refusal has to come before anything is created: a destination inside the source would
    // itself become part of what is being copied.
    EXPECT_FALSE(QFile::exists(source + QStringLiteral("/inside")));
}

TEST(Ditto, CopiesLinksAsTheyAreWrittenAndTheLongestNames) {
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Source"));
    QDir().mkpath(source + QStringLiteral("/Folder"));
    const QByteArray root = QFile::encodeName(source);
    // 255 bytes, the most a name may hold; a link target of nearly the most a link may hold.
    writeFile(source + QLatin1Char('/') + QFile::decodeName(QByteArray("\xc3\xa9").repeated(127) + 'x'),
              "long");
    // "Folder/../" is 10 bytes and leads back to where it started, so 400 repeats and the last
    // "Folder" make a valid target of 4,006 bytes. Linux allows at most 4,095.
    const QByteArray longTarget = QByteArray("Folder/../").repeated(400) + "Folder";
    const struct {
        const char* name;
        QByteArray target;
    } links[] = {
        {"to-folder", "Folder"},       // copied as a link, never as the folder it leads to
        {"trailing-slash", "Folder/"}, // not tidied into another path
        {"absolute", "/Applications"}, // not made relative, and dangling here
        {"long", longTarget},
    };
    for (const auto& link : links)
        ASSERT_EQ(::symlink(link.target.constData(), QByteArray(root + '/' + link.name).constData()), 0);

    const QString destination = folder.filePath(QStringLiteral("Copy"));
    const auto result = run(toolPath(QStringLiteral("ditto")), {source, destination});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();

    const auto copied = snapshot(destination);
    EXPECT_EQ(copied, snapshot(source));
    // Folder, the file with the long name and the four links make six.
    EXPECT_EQ(copied.size(), 6u);
}

TEST(Ditto, AFolderItCannotReadStopsTheCopyAndIsNamed) {
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Source"));
    writeFile(source + QStringLiteral("/Locked/Resource.tiff"), "picture");
    // An empty set of permissions is mode 0000, so an ordinary user can neither list the folder
    // nor enter it.
    ASSERT_TRUE(QFile::setPermissions(source + QStringLiteral("/Locked"), {}));
    QString program = toolPath(QStringLiteral("ditto"));
    QStringList arguments{source, folder.filePath(QStringLiteral("Copy"))};
    if (::geteuid() == 0) { // the superuser reads any folder unless it gives up that power
        arguments.prepend(program);
        // The final command is setpriv, its options, ditto and then the two paths, so ditto's path
        // must join the arguments before program is overwritten. A program started by the
        // superuser regains its capabilities from the inheritable and bounding sets, which is why
        // both are cut down.
        arguments = QStringList{"--inh-caps=-all", "--bounding-set=-dac_override,-dac_read_search,-fowner"} +
                    arguments;
        program = QStringLiteral("setpriv");
    }
    const auto result = run(program, arguments);
    // The permissions return right after the run and before any expectation, so the folder can be
    // removed however the checks turn out.
    QFile::setPermissions(source + QStringLiteral("/Locked"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_NE(result.status, 0);
    const QByteArray last = result.err.trimmed().split('\n').last();
    EXPECT_TRUE(last.contains("Source/Locked") && last.contains(std::strerror(EACCES)))
        << result.err.toStdString();
}

} // namespace
} // namespace vantle::ditto
