/*
 * Builds small app bundles in temporary folders and checks what AppInspector reports for them: the
 * reference taken from Info.plist, the size, the icon, or the error. Tables pair a setup step with
 * its expected outcome, and a loop under each table runs the rows. Expected sizes come from lstat
 * and expected icon colours from images drawn here, so the answers are checked against values
 * found another way. The last two tests use the future-returning inspect. The final one also
 * narrows the global thread pool and has to put its thread count back, because the pool is shared
 * by the whole process.
 */
#include "AppBundle/AppInspector.h"

#include "AppBundle/AppBundleFixture.h"
#include "AppBundle/AppInspectorError.h"
#include "Platform/Images/ICNSWriter.h"
#include "Platform/Images/PNGWriter.h"
#include "Platform/Images/WorkspaceIcons.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vantle {
namespace {

using test::makeAppBundle;
using test::writeFile;
namespace images = platform::images;

// One flat colour, so a single sampled pixel tells which image an icon came from, even after
// scaling.
QImage filled(int pixels, QColor colour) {
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// An icon file whose largest entry is red and whose small one is blue.
QByteArray redIconFile() {
    // The colours tell the entries apart: a blue centre pixel in a result would mean the 32-pixel
    // entry was enlarged instead of the 1024-pixel one reduced.
    return images::ICNSWriter::encode({{filled(32, Qt::blue), 72}, {filled(1024, Qt::red), 144}}).bytes;
}

// Space taken on disk, not the file's length: st_blocks counts units of 512 bytes, so 10000 bytes
// on a file system with 4096-byte blocks usually give 24 units, or 12288. lstat measures a link
// itself and not its target. A failure gives -1, which cannot be mistaken for an empty file's 0.
qint64 allocated(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_blocks) * 512 : -1;
}

// One row of the table below. An empty `error` means that inspection must succeed and match
// `expected`; when `error` is set, `expected` is not looked at.
struct InspectCase {
    const char* label;
    const char* item; // the name of the chosen item in the temporary folder
    // Gets the item's full path, where nothing exists yet, and may also put things beside the item
    // through "/../".
    std::function<void(const QString& path)> make;
    std::optional<AppInspectorError::Kind> error;
    AppReference expected; // path and byteSize are checked apart
};

TEST(AppInspector, InspectsBundlesOrSaysWhyNot) {
    // Holds both name keys with different values, so the expected "Example Display" also shows
    // that the display name wins over CFBundleName.
    const QVariantMap full{
        {"CFBundleDisplayName", "Example Display"},
        {"CFBundleName", "Example"},
        {"CFBundleIdentifier", "com.example.app"},
        {"CFBundleShortVersionString", "2.1"},
        {"CFBundleVersion", "345"},
        {"LSMinimumSystemVersion", "12.0"},
    };
    AppReference fullReference;
    fullReference.name = QStringLiteral("Example Display");
    fullReference.bundleIdentifier = QStringLiteral("com.example.app");
    fullReference.version = QStringLiteral("2.1");
    fullReference.build = QStringLiteral("345");
    fullReference.minimumSystemVersion = QStringLiteral("12.0");
    // Fields other than name and build keep their defaults, which is what a list without those
    // keys should give.
    auto named = [](const char* name, std::optional<QString> build = std::nullopt) {
        AppReference reference;
        reference.name = QString::fromUtf8(name);
        reference.build = build;
        return reference;
    };
    using Kind = AppInspectorError::Kind;
    const InspectCase cases[] = {
        {"xml list", "Example.app", [&](const QString& p) { makeAppBundle(p, full); }, {}, fullReference},
        {"binary list",
         "Example.app",
         [&](const QString& p) { makeAppBundle(p, full, true); },
         {},
         fullReference},
        {"binary list with a key holding U+0000",
         "Nul.app",
         [&](const QString& p) {
             // The key with U+0000 is handed over first, and the name and build after it must
             // still be found.
             writeFile(
                 p + "/Contents/Info.plist",
                 test::binaryPlistOfStrings({{QStringLiteral("A") + QChar(0) + QStringLiteral("B"), "x"},
                                             {QStringLiteral("CFBundleName"), QStringLiteral("Nul")},
                                             {QStringLiteral("CFBundleVersion"), QStringLiteral("9")}}));
         },
         {},
         named("Nul", QStringLiteral("9"))},
        {"extension in capitals",
         "Loud.APP",
         [](const QString& p) {
             // The suffix is matched without regard to case, so "Loud.APP" counts as an app.
             makeAppBundle(p, {{"CFBundleName", "Loud"}});
         },
         {},
         named("Loud")},
        {"display name of another type, no bundle name",
         "My.Tool.app",
         [](const QString& p) {
             // The number 5 is not text, so it is passed over, and with no CFBundleName the name
             // comes from the folder. Only the last suffix is cut: "My.Tool.app" gives "My.Tool",
             // not "My".
             makeAppBundle(p, {{"CFBundleDisplayName", 5}});
         },
         {},
         named("My.Tool")},
        {"empty display name is taken as it stands",
         "Blank.app",
         [](const QString& p) {
             // The fallback depends on the key being absent, not on its text being empty: "" wins
             // over "N".
             makeAppBundle(p, {{"CFBundleDisplayName", ""}, {"CFBundleName", "N"}});
         },
         {},
         named("")},
        {"only a build",
         "Build.app",
         [](const QString& p) {
             makeAppBundle(p, {{"CFBundleVersion", "7"}});
         },
         {},
         named("Build", QStringLiteral("7"))},
        {"nothing there, whatever the extension", "Gone.txt", [](const QString&) {}, Kind::missing, {}},
        {"a file named like an app",
         "File.app",
         [](const QString& p) { writeFile(p, "x"); },
         Kind::notAnApp,
         {}},
        {"a folder that is no app",
         "Folder",
         [](const QString& p) { makeAppBundle(p, {}); },
         Kind::notAnApp,
         {}},
        {"no Info.plist",
         "Empty.app",
         [](const QString& p) { QDir().mkpath(p + "/Contents"); },
         Kind::unreadable,
         {}},
        {"Info.plist is a pipe, which would never end",
         "Pipe.app",
         [](const QString& p) {
             // Opening a pipe for reading normally blocks until something opens it for writing,
             // and nothing here does. The row can finish only if the inspector avoids such a wait.
             QDir().mkpath(p + "/Contents");
             ::mkfifo(QFile::encodeName(p + "/Contents/Info.plist").constData(), 0600);
         },
         Kind::unreadable,
         {}},
        {"Info.plist is a folder",
         "Odd.app",
         [](const QString& p) { QDir().mkpath(p + "/Contents/Info.plist"); },
         Kind::unreadable,
         {}},
        // A crafted image's app may point its list anywhere on the system; the file there,
        // however valid, is never read. Links inside the bundle are refused the same way.
        {"Info.plist is a link to a list outside the bundle",
         "Outward.app",
         [&](const QString& p) {
             writeFile(p + "/../Outside.plist", test::plistBytes(full, false));
             // QFile::link makes no parent folders, so Contents has to exist before the link is
             // placed in it.
             QDir().mkpath(p + "/Contents");
             QFile::link(p + "/../Outside.plist", p + "/Contents/Info.plist");
         },
         Kind::unreadable,
         {}},
        {"Contents is a link to a bundle outside",
         "Borrowed.app",
         [&](const QString& p) {
             makeAppBundle(p + "/../Elsewhere.app", full);
             // Only the bundle folder is made, because the link itself takes the name "Contents".
             QDir().mkpath(p);
             // Info.plist is a regular file here and the link is one level above it, so a check of
             // the last path component alone would not notice it.
             QFile::link(p + "/../Elsewhere.app/Contents", p + "/Contents");
         },
         Kind::unreadable,
         {}},
        {"Info.plist is a link to a list inside the bundle",
         "Inward.app",
         [&](const QString& p) {
             writeFile(p + "/Contents/Resources/Real.plist", test::plistBytes(full, false));
             // A relative target is resolved from the folder that holds the link, so this one
             // leads to Contents/Resources/Real.plist.
             QFile::link(QStringLiteral("Resources/Real.plist"), p + "/Contents/Info.plist");
         },
         Kind::unreadable,
         {}},
        {"top level is an array",
         "Array.app",
         [](const QString& p) {
             // The XML is well formed; it is refused because there is no dictionary at the top to
             // look keys up in.
             writeFile(p + "/Contents/Info.plist", "<?xml version=\"1.0\"?><plist><array/></plist>");
         },
         Kind::unreadable,
         {}},
    };
    for (const InspectCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each row, so that neighbours such as Outside.plist do not carry over to
        // the next.
        QTemporaryDir folder;
        const QString path = folder.filePath(QString::fromUtf8(c.item));
        c.make(path);
        try {
            // The added slash must not show in the results: the expected path has none, and errors
            // carry the bare item name. It matters for "File.app" too, since the system reports a
            // plain file's path with a trailing slash as not a directory.
            const std::optional<AppInfo> info = AppInspector::inspectNow(path + QStringLiteral("/"));
            // A failing ASSERT returns from the whole test, so the rows after it do not run.
            ASSERT_FALSE(c.error) << "inspection succeeded";
            ASSERT_TRUE(info);
            AppReference expected = c.expected;
            expected.path = path;
            // Info.plist is the only file in the bundles that pass, so its blocks are the whole
            // size; folders add nothing.
            expected.byteSize = allocated(path + QStringLiteral("/Contents/Info.plist"));
            EXPECT_EQ(info->reference, expected);
            // None of these bundles names an icon, yet a picture is still expected.
            EXPECT_TRUE(info->iconPNG);
        } catch (const AppInspectorError& error) {
            ASSERT_TRUE(c.error) << error.what();
            EXPECT_EQ(error, AppInspectorError(*c.error, QString::fromUtf8(c.item)));
        }
    }
}

TEST(AppInspector, ErrorMessagesNameTheItem) {
    using Kind = AppInspectorError::Kind;
    const struct {
        Kind kind;
        const char* message;
    } cases[] = {
        {Kind::notAnApp, "“Tool.app” is not a Mac application. Choose a file that ends in .app."},
        {Kind::missing, "“Tool.app” could not be found. It may have been moved or deleted."},
        {Kind::unreadable, "“Tool.app” could not be read. Its Info.plist is missing or damaged."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppInspectorError(c.kind, QStringLiteral("Tool.app")).message(),
                  QString::fromUtf8(c.message));
}

TEST(AppInspector, SizeCountsAllocatedRegularFilesHiddenOnesTooAndNoLinks) {
    QTemporaryDir folder;
    const QString app = folder.filePath(QStringLiteral("Sized.app"));
    ASSERT_TRUE(makeAppBundle(app, {{"CFBundleName", "Sized"}}));
    // Taken while the list is the only file, as the base for the sum below.
    const qint64 plistOnly = AppInspector::directorySize(app);
    EXPECT_EQ(plistOnly, allocated(app + "/Contents/Info.plist"));

    ASSERT_TRUE(writeFile(app + "/Contents/Resources/.hidden", QByteArray(10000, 'h')));
    // Far larger than the rest, so following either link to it would clearly spoil the sum.
    ASSERT_TRUE(writeFile(folder.filePath("outside/big"), QByteArray(200000, 'b')));
    ASSERT_TRUE(QFile::link(folder.filePath("outside/big"), app + "/Contents/big-link"));
    ASSERT_TRUE(QFile::link(folder.filePath("outside"), app + "/Contents/folder-link"));
    // A link to nothing must not make the walk fail.
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere"), app + "/Contents/dangling"));

    EXPECT_EQ(AppInspector::directorySize(app), plistOnly + allocated(app + "/Contents/Resources/.hidden"));
    // A folder that does not exist counts as 0 and raises no error.
    EXPECT_EQ(AppInspector::directorySize(folder.filePath("missing")), 0);
}

TEST(AppInspector, IconIsTheLargestEntryOfTheNamedIconFileAt512Pixels) {
    QTemporaryDir folder;
    const QString app = folder.filePath(QStringLiteral("Icon.app"));
    // The name has no extension here, while the file is AppIcon.icns, so the inspector has to add
    // it.
    ASSERT_TRUE(makeAppBundle(app, {{"CFBundleIconFile", "AppIcon"}}));
    ASSERT_TRUE(writeFile(app + "/Contents/Resources/AppIcon.icns", redIconFile()));

    const std::optional<QByteArray> png = AppInspector::iconPNG(app);
    ASSERT_TRUE(png);
    ASSERT_TRUE(png->startsWith("\x89PNG"));
    const QImage icon = QImage::fromData(*png, "PNG");
    EXPECT_EQ(icon.size(), QSize(512, 512));
    // The centre pixel is red only if the 1024-pixel entry was the one scaled down to 512.
    EXPECT_EQ(icon.pixelColor(256, 256), QColor(Qt::red));
}

// "CFBundleIconFile" is text anyone may have written: only a file inside the bundle is read.
TEST(AppInspector, IconFileNamesThatLeaveTheBundleGiveTheGenericIcon) {
    // Link targets are resolved from Contents/Resources: "../AppIcon-copy.icns" stays in Contents,
    // while "../../../outside.icns" climbs past the bundle to the temporary folder.
    // "../Resources/AppIcon" would reach a real icon inside the bundle and is still refused.
    const struct {
        const char* label;
        const char* iconFile;
        const char*
            link; // a symbolic link made at Resources/<name>.icns, pointing here; "@PIPE@": a pipe there
        bool ownIcon;
    } cases[] = {
        {"name with extension", "AppIcon.icns", nullptr, true},
        {"link that stays inside the bundle", "Inner", "../AppIcon-copy.icns", true},
        {"parent folders", "../../../outside", nullptr, false},
        {"absolute path", "@OUTSIDE@", nullptr, false},
        {"sub-path", "../Resources/AppIcon", nullptr, false},
        {"link that leaves the bundle", "Escape", "../../../outside.icns", false},
        {"missing file", "Nothing", nullptr, false},
        {"empty name", "", nullptr, false},
        {"a pipe, which would never end", "Pipe", "@PIPE@", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        const QString app = folder.filePath(QStringLiteral("Hostile.app"));
        const QString outside = folder.filePath(QStringLiteral("outside.icns"));
        // A valid icon, so reading it by mistake would give a picture and fail the row.
        ASSERT_TRUE(writeFile(outside, redIconFile()));
        QString iconFile = QString::fromUtf8(c.iconFile);
        // The absolute path is known only once the temporary folder exists, so the table holds a
        // placeholder.
        iconFile.replace(QStringLiteral("@OUTSIDE@"), outside);
        ASSERT_TRUE(makeAppBundle(app, {{"CFBundleIconFile", iconFile}}));
        ASSERT_TRUE(writeFile(app + "/Contents/Resources/AppIcon.icns", redIconFile()));
        ASSERT_TRUE(writeFile(app + "/Contents/AppIcon-copy.icns", redIconFile()));
        // Used only by the rows with a link or pipe, whose names contain no folders.
        const QString linkPath = app + "/Contents/Resources/" + iconFile + ".icns";
        // The null check comes first, and the QByteArray makes this a comparison of text, not of
        // pointers.
        if (c.link && QByteArray(c.link) == "@PIPE@") {
            ASSERT_EQ(::mkfifo(QFile::encodeName(linkPath).constData(), 0600), 0);
        } else if (c.link) {
            ASSERT_TRUE(QFile::link(QString::fromUtf8(c.link), linkPath));
        }

        // bundleIcon gives a null image when the bundle's own icon cannot be used; iconPNG then
        // puts the generic one in its place.
        const QImage own = AppInspector::bundleIcon(app);
        EXPECT_EQ(!own.isNull(), c.ownIcon);
        const std::optional<QByteArray> shown = AppInspector::iconPNG(app);
        ASSERT_TRUE(shown);
        // Red proves the bundle's own icon. The generic one is compared byte for byte, so it must
        // be drawn and encoded with the same 512 and 72 as in the inspector.
        if (c.ownIcon)
            EXPECT_EQ(QImage::fromData(*shown, "PNG").pixelColor(256, 256), QColor(Qt::red));
        else
            EXPECT_EQ(*shown,
                      images::PNGWriter::encode(images::WorkspaceIcons::genericApplication(512), 72).bytes);
    }
}

TEST(AppInspector, InspectionRunsOffTheCallingThreadAndCarriesItsError) {
    QTemporaryDir folder;
    const QString app = folder.filePath(QStringLiteral("Async.app"));
    ASSERT_TRUE(makeAppBundle(app, {{"CFBundleName", "Async"}}));

    QFuture<AppInfo> done = AppInspector::inspect(app);
    EXPECT_EQ(done.result().reference.name, QStringLiteral("Async"));

    QFuture<AppInfo> failed = AppInspector::inspect(folder.filePath(QStringLiteral("None.app")));
    // The error raised during the inspection is kept in the future and thrown again here, with its
    // type intact.
    EXPECT_THROW(failed.waitForFinished(), AppInspectorError);
}

TEST(AppInspector, ACancelledInspectionGivesNoResult) {
    QTemporaryDir folder;
    const QString app = folder.filePath(QStringLiteral("Slow.app"));
    ASSERT_TRUE(makeAppBundle(app, {{"CFBundleName", "Slow"}}));
    // A check that says "cancelled" gives an empty optional, not an error.
    EXPECT_FALSE(AppInspector::inspectNow(app, [] { return true; }));

    // Hold the pool's only thread so the inspection is cancelled before it starts.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    // Starts with nothing to acquire, so the task below blocks its thread until release() is
    // called.
    QSemaphore release;
    pool.start([&] { release.acquire(); });
    QFuture<AppInfo> inspection = AppInspector::inspect(app);
    inspection.cancel();
    // Must come after cancel(): with the thread freed earlier, the inspection could run to its end
    // first.
    release.release();
    inspection.waitForFinished();
    // No ASSERT may stand between the change and this line, since a failing one would return with
    // the pool still at one thread.
    pool.setMaxThreadCount(threads);

    EXPECT_TRUE(inspection.isCanceled());
    EXPECT_EQ(inspection.resultCount(), 0);
}

} // namespace
} // namespace vantle
