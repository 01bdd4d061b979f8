/*
 * Checks what happens to files dropped on the canvas, from the first decision to the change in the
 * project. The classification looks at the first URL and a few bytes of its file, here through a
 * made-up file system, and answers app, picture or nothing. The drop tests use real files:
 * handleDrop() refuses at once or accepts and goes on in the background, and dropFinished reports
 * the end, so they must run the event loop before they read the project or the status message.
 */
#include "AppBundle/AppBundleFixture.h"
#include "CanvasFixture.h"
#include "Features/CreativeAtelier/PictureLayerName.h"
#include "Platform/Images/PNGWriter.h"

#include <QDir>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace vantle {
namespace {

using test::CanvasFixture;
using Kind = DropClassification::Kind;

QList<QUrl> files(std::initializer_list<const char*> paths) {
    QList<QUrl> urls;
    for (const char* path : paths)
        urls << QUrl::fromLocalFile(QString::fromUtf8(path));
    return urls;
}

// The length is given because the literal contains zero bytes; without it the array would end at
// the first of them, after 8 bytes.
const QByteArray kPNGStart("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// A file system of a few entries: folders, pictures, text and a FIFO. A regular file answers
// with as much of its start as is asked for.
DropClassification::FileProbe probe() {
    // The first function says whether a path is a folder. Only a folder can be an app here, which
    // is why Fake.app is left out.
    return {[](const QString& path) { return path == "/in/Tool.APP" || path == "/in/Folder"; },
            [](const QString& path, qsizetype count, qint64 largest) -> std::optional<QByteArray> {
                // Each entry holds a stated size and the bytes at the start. The size stands on
                // its own, so Huge.png can claim 300 MiB with only 16 bytes behind it.
                const std::map<QString, std::pair<qint64, QByteArray>> files{
                    {"/in/Logo.png", {1000, kPNGStart}},
                    {"/in/Fake.app", {1000, kPNGStart}},
                    {"/in/Photo", {1000, QByteArray("\xff\xd8\xff\xe0")}},
                    {"/in/Huge.png", {300ll * 1024 * 1024, kPNGStart}},
                    {"/in/notes.txt", {20, QByteArray("shopping: milk, eggs")}},
                    {"/in/notes.png", {20, QByteArray("shopping: milk, eggs")}},
                    {"/in/empty.png", {0, QByteArray()}},
                };
                const auto file = files.find(path);
                // A file exactly as large as the limit still passes.
                if (file == files.end() || file->second.first > largest)
                    return std::nullopt; // folders, the FIFO, missing and larger files
                // QByteArray::first() must not be asked for more than there is, hence the minimum.
                // An empty file gives an empty array and not nullopt, so it counts as readable but
                // shows no picture.
                return file->second.second.first(std::min(count, file->second.second.size()));
            }};
}

TEST(DropClassification, DecidesFromTheFirstFileAndItsFirstBytes) {
    struct Case {
        const char* name;
        QList<QUrl> urls;
        DropClassification expected;
    };
    // An empty expectation means that the drop is not wanted. The order cases show that later
    // files are not tried: text before a picture gives nothing, although the picture alone would
    // be taken. The bytes decide over the name both ways, for the text in notes.png and for the
    // picture in Fake.app.
    const std::vector<Case> cases{
        {"nothing", {}, {}},
        {"not a local file", {QUrl(QStringLiteral("https://example.com/a.png"))}, {}},
        {"an app in capitals", files({"/in/Tool.APP"}), {Kind::app, "/in/Tool.APP"}},
        {"a picture before an app", files({"/in/Logo.png", "/in/Tool.APP"}), {Kind::picture, "/in/Logo.png"}},
        {"an app before a picture", files({"/in/Tool.APP", "/in/Logo.png"}), {Kind::app, "/in/Tool.APP"}},
        {"a folder without the extension", files({"/in/Folder"}), {}},
        {"a picture file named .app", files({"/in/Fake.app"}), {Kind::picture, "/in/Fake.app"}},
        {"a picture without an extension", files({"/in/Photo"}), {Kind::picture, "/in/Photo"}},
        {"a text file", files({"/in/notes.txt"}), {}},
        {"text named as a picture", files({"/in/notes.png"}), {}},
        {"an empty file", files({"/in/empty.png"}), {}},
        {"text before a picture", files({"/in/notes.txt", "/in/Logo.png"}), {}},
        {"a FIFO", files({"/in/pipe"}), {}},
        {"above the picture size cap", files({"/in/Huge.png"}), {}},
        {"missing", files({"/in/gone.png"}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropClassification::classify(c.urls, probe()), c.expected) << c.name;
}

TEST(PictureLayerName, OnlyTheLastExtensionGoes) {
    EXPECT_EQ(PictureLayerName::fromPath(QStringLiteral("/a/Logo.final.png")), QStringLiteral("Logo.final"));
    EXPECT_EQ(PictureLayerName::fromPath(QStringLiteral("/a/Logo")), QStringLiteral("Logo"));
    // The only dot is the first character, so cutting there would leave an empty name; the whole
    // file name is kept.
    EXPECT_EQ(PictureLayerName::fromPath(QStringLiteral("/a/.png")), QStringLiteral(".png"));
}

// Gives the same bytes on each call, which lets a test write the file with one call and compare
// the stored asset with another.
QByteArray png() {
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return platform::images::PNGWriter::encode(image, 72).bytes;
}

// Drops the files and waits for the background work of an accepted drop.
bool dropAndWait(CanvasFixture& f, const QList<QUrl>& urls) {
    // Connected before the drop, so that a finish cannot be missed.
    QSignalSpy finished(&f.canvas->dropHandler(), &CanvasDropHandler::dropFinished);
    const bool accepted = f.canvas->handleDrop(urls);
    if (accepted) {
        // Only an accepted drop is waited for, since a refused one sends no signal and would use
        // up the ten seconds. EXPECT is needed here because ASSERT works only in functions that
        // return void.
        EXPECT_TRUE(finished.wait(10000));
    }
    return accepted;
}

TEST(CanvasDrop, APictureBecomesAnImageLayerNamedAfterItsFile) {
    CanvasFixture f;
    const QString path = f.folder.filePath(QStringLiteral("Logo.final.png"));
    ASSERT_TRUE(test::writeFile(path, png()));
    ASSERT_TRUE(dropAndWait(f, {QUrl::fromLocalFile(path)}));
    ASSERT_EQ(f.project.layers.size(), 1);
    EXPECT_EQ(f.layer(0).name, QStringLiteral("Logo.final"));
    // The 40 × 30 picture keeps its size and is centred in the 640 × 400 window: (640 - 40) / 2 =
    // 300 and (400 - 30) / 2 = 185.
    EXPECT_EQ(f.layer(0).frame, (CanvasRect{300, 185, 40, 30}));
    // The asset holds the file's bytes unchanged, not a new encoding of the picture.
    EXPECT_EQ(f.project.assets.value(f.layer(0).content.asImage()->assetID), png());
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Add Image")});
}

TEST(CanvasDrop, AFileThatIsNoPictureIsRefusedAtOnce) {
    CanvasFixture f;
    QSignalSpy finished(&f.canvas->dropHandler(), &CanvasDropHandler::dropFinished);
    for (const char* name : {"notes.txt", "notes.png"}) {
        const QString path = f.folder.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(test::writeFile(path, "just text"));
        EXPECT_FALSE(f.canvas->handleDrop({QUrl::fromLocalFile(path)})) << name;
    }
    EXPECT_TRUE(finished.isEmpty()) << "nothing was started";
    EXPECT_TRUE(f.project.layers.isEmpty());
    EXPECT_FALSE(f.workspace.statusMessage());
}

TEST(CanvasDrop, ADamagedPictureChangesNothingAndSaysSo) {
    CanvasFixture f;
    const QString path = f.folder.filePath(QStringLiteral("torn.png"));
    // Forty bytes keep the PNG signature and header, enough to be accepted as a picture, but not
    // the image data. The damage therefore shows only in the background work.
    ASSERT_TRUE(test::writeFile(path, png().first(40)));
    ASSERT_TRUE(dropAndWait(f, {QUrl::fromLocalFile(path)})) << "it starts as a picture does";
    EXPECT_TRUE(f.project.layers.isEmpty());
    EXPECT_TRUE(f.steps().isEmpty());
    ASSERT_TRUE(f.workspace.statusMessage());
    EXPECT_TRUE(f.workspace.statusMessage()->contains(QStringLiteral("torn.png")));
}

TEST(CanvasDrop, AFIFOIsRefusedWithoutWaitingForAWriter) {
    CanvasFixture f;
    const QString path = f.folder.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer opens it, and none ever does here,
    // so a plain open would hang the test. The name ends in .png so that the extension gives no
    // reason to refuse.
    EXPECT_FALSE(f.canvas->handleDrop({QUrl::fromLocalFile(path)}));
    EXPECT_FALSE(f.canvas->handleDrop({QUrl::fromLocalFile(f.folder.path())}));
}

TEST(CanvasDrop, AnAppBecomesTheProjectsApp) {
    CanvasFixture f;
    const QString path = f.folder.filePath(QStringLiteral("Tool.app"));
    ASSERT_TRUE(
        test::makeAppBundle(path, {{"CFBundleName", "Tool"}, {"CFBundleIdentifier", "com.example.tool"}}));
    ASSERT_TRUE(dropAndWait(f, {QUrl::fromLocalFile(path)}));
    ASSERT_TRUE(f.project.app);
    EXPECT_EQ(f.project.app->name, QStringLiteral("Tool"));
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Choose App")});
}

TEST(CanvasDrop, OfTwoAppsDroppedOneAfterTheOtherOnlyTheLaterOneIsSet) {
    CanvasFixture f;
    const QString first = f.folder.filePath(QStringLiteral("First.app"));
    const QString second = f.folder.filePath(QStringLiteral("Second.app"));
    ASSERT_TRUE(
        test::makeAppBundle(first, {{"CFBundleName", "First"}, {"CFBundleIdentifier", "com.example.first"}}));
    ASSERT_TRUE(test::makeAppBundle(
        second, {{"CFBundleName", "Second"}, {"CFBundleIdentifier", "com.example.second"}}));
    QSignalSpy finished(&f.canvas->dropHandler(), &CanvasDropHandler::dropFinished);
    // Both inspections start before either result can arrive on the event loop.
    ASSERT_TRUE(f.canvas->handleDrop({QUrl::fromLocalFile(first)}));
    ASSERT_TRUE(f.canvas->handleDrop({QUrl::fromLocalFile(second)}));
    // Counted in a loop because both signals may arrive during a single wait(); a fixed second
    // wait would then time out. The drop that was overtaken still reports its finish.
    while (finished.count() < 2)
        ASSERT_TRUE(finished.wait(10000));
    ASSERT_TRUE(f.project.app);
    EXPECT_EQ(f.project.app->name, QStringLiteral("Second"));
    // A single step shows that the first app was never set, not even for a moment before the
    // second replaced it.
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Choose App")});
}

TEST(CanvasDrop, AFailedInspectionIsReportedInTheStatusMessage) {
    CanvasFixture f;
    const QString path = f.folder.filePath(QStringLiteral("Broken.app"));
    // An empty folder with the extension .app is enough to be accepted as an app, and the
    // inspection then finds no bundle inside.
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_TRUE(dropAndWait(f, {QUrl::fromLocalFile(path)}));
    EXPECT_FALSE(f.project.app);
    EXPECT_TRUE(f.steps().isEmpty());
    ASSERT_TRUE(f.workspace.statusMessage());
    EXPECT_TRUE(f.workspace.statusMessage()->contains(QStringLiteral("Broken")))
        << f.workspace.statusMessage()->toStdString();
}

} // namespace
} // namespace vantle
