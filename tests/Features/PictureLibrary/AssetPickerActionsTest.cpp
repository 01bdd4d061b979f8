#include "Features/PictureLibrary/AssetPickerActions.h"

#include "Features/Editing/EditingFixture.h"
#include "Features/PictureLibrary/AssetImporter.h"
#include "Features/PictureLibrary/AssetThumbnailCache.h"
#include "Persistence/AssetLibrary.h"
#include "Support/WritesFail.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace vantle {
namespace {

using test::EditingFixture;
namespace Actions = AssetPickerActions;

// A library in a folder of its own, with files to import from another, and the pool the picker's
// work runs on.
struct LibraryFixture : EditingFixture {
    QTemporaryDir sources;
    QTemporaryDir pictures;
    AssetLibrary library{pictures.path()};
    QThreadPool workers;

    QString picture(const QString& name, int width = 40, int height = 20) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        const QString path = sources.filePath(name);
        image.save(path, "PNG");
        return path;
    }
    QString textFile(const QString& name) {
        const QString path = sources.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
        return path;
    }
    // Imports as the asset picker does and returns the message once the import has ended.
    QString import(const QStringList& paths) {
        AssetImporter importer(library, workers);
        QSignalSpy finished(&importer, &AssetImporter::finished);
        EXPECT_TRUE(importer.start(paths));
        EXPECT_TRUE(finished.wait(10000));
        return finished.isEmpty() ? QString() : finished.first().first().toString();
    }
    // Adds the asset as an image layer as the asset picker does and waits until it has landed.
    std::optional<ImageLayerImport::Outcome> addAsImageLayer(const LibraryAsset& asset) {
        QObject requester;
        std::optional<ImageLayerImport::Outcome> outcome;
        Actions::addAsImageLayer(
            asset, library, editor, workspace, requester,
            [&](ImageLayerImport::Outcome done) { outcome = done; }, workers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
        return outcome;
    }
    // Uses the asset as the background as the asset picker does and waits until it has landed:
    // whether it was set.
    bool useAsBackground(const LibraryAsset& asset) {
        QObject requester;
        std::optional<bool> set;
        Actions::useAsBackground(
            asset, library, editor, workspace, requester, [&](bool done) { set = done; }, workers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return set.has_value(); }, 10000));
        return set.value_or(false);
    }
};

// Reads that stand for files on a slow mount: each waits until the test lets it go (failing
// after a while rather than hanging, should it ever run on the main thread) and records its thread.
struct SlowReads {
    explicit SlowReads(QThreadPool& workers) : pool(workers) {}
    QThreadPool& pool;
    QSemaphore allowed;
    std::atomic<QThread*> thread = nullptr;

    AssetImporter::Reader reader() {
        return [this](const QString& path) {
            thread = QThread::currentThread();
            return allowed.tryAcquire(1, 5000) ? AssetImportFile::read(path) : AssetImportFile();
        };
    }
    ~SlowReads() {
        allowed.release(100);
        pool.waitForDone();
    }
};

TEST(AssetPickerActions, ImportNamesTheFilesThatCouldNotBeImported) {
    LibraryFixture f;
    EXPECT_EQ(f.import({f.picture("One.png")}), QString());
    const QString message = f.import({f.picture("Two.png"), f.textFile("Notes.png"), f.picture("Three.png")});
    EXPECT_EQ(f.library.assets().size(), 3);
    EXPECT_TRUE(message.contains("Notes.png")) << message.toStdString();
    EXPECT_FALSE(message.contains("Two.png"));
}

// A full disk is no unreadable picture: the message gives the library's reason for those.
TEST(AssetPickerActions, AnImportThatCannotBeStoredSaysWhy) {
    LibraryFixture f;
    const QString one = f.picture("One.png");
    const QString notes = f.textFile("Notes.png");
    QString message;
    {
        test::WritesFail full;
        message = f.import({one, notes});
    }
    EXPECT_TRUE(f.library.assets().isEmpty());
    EXPECT_TRUE(message.contains("Could not import Notes.png: not a readable")) << message.toStdString();
    EXPECT_TRUE(message.contains("Could not import One.png. The picture could not be copied into "))
        << message.toStdString();
}

// Copies that stand for a large picture written to a slow disk: each waits until the test lets it
// go, then writes as the library does, and records its thread.
struct SlowCopies {
    explicit SlowCopies(QThreadPool& workers) : pool(workers) {}
    QThreadPool& pool;
    QSemaphore allowed;
    QSemaphore written;
    std::atomic<QThread*> thread = nullptr;

    AssetImporter::Copier copier() {
        return [this](const QString& folder, const AssetImportFile& file) {
            thread = QThread::currentThread();
            AssetCopy copy = allowed.tryAcquire(1, 5000) ? AssetCopy::write(folder, file) : AssetCopy();
            written.release();
            return copy;
        };
    }
    ~SlowCopies() {
        allowed.release(100);
        pool.waitForDone();
    }
};

// The pictures in the library's folder, the index aside.
QStringList storedFiles(const AssetLibrary& library) {
    QStringList files = QDir(library.folder()).entryList(QDir::Files);
    files.removeAll(AssetLibrary::kIndexFileName);
    return files;
}

TEST(AssetImporter, ReadsAndCopiesOnAWorkerRefusesASecondImportAndOnlyRecordsOnTheMainThread) {
    LibraryFixture f;
    SlowReads slow{f.workers};
    SlowCopies copies{f.workers};
    AssetImporter importer(f.library, f.workers);
    importer.setReader(slow.reader());
    importer.setCopier(copies.copier());
    QSignalSpy finished(&importer, &AssetImporter::finished);
    QThread* addedOn = nullptr;
    QObject::connect(&f.library, &AssetLibrary::assetsChanged, [&] { addedOn = QThread::currentThread(); });
    const QString one = f.picture("One.png");

    ASSERT_TRUE(importer.start({one, f.textFile("Notes.png")}));
    EXPECT_FALSE(importer.start({f.picture("Two.png")})) << "one import at a time";
    QTest::qWait(50); // the event loop runs while the files are being read
    EXPECT_TRUE(importer.isRunning());
    EXPECT_TRUE(f.library.assets().isEmpty());

    slow.allowed.release(2);
    QTest::qWait(50); // and while the picture is being written
    EXPECT_TRUE(importer.isRunning());
    EXPECT_TRUE(f.library.assets().isEmpty());
    copies.allowed.release(2);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_NE(slow.thread.load(), QThread::currentThread());
    EXPECT_NE(copies.thread.load(), QThread::currentThread());
    EXPECT_EQ(addedOn, QThread::currentThread());
    ASSERT_EQ(f.library.assets().size(), 1);
    EXPECT_EQ(f.library.assets().first().name, "One");
    EXPECT_EQ(f.library.assets().first().pixelWidth, 40);
    QFile stored(f.library.fileURL(f.library.assets().first()));
    QFile source(one);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), source.readAll());
    EXPECT_TRUE(finished.first().first().toString().contains("Notes.png"));
    EXPECT_FALSE(importer.isRunning());
    EXPECT_TRUE(importer.start({f.picture("Two.png")})) << "the next import may start";
    slow.allowed.release(1);
    copies.allowed.release(1);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(f.library.assets().size(), 2);
}

// The pages that import are rebuilt on every change of page: an importer can go at any moment of
// its work, and then neither a record nor a stray copy in the folder may be left.
TEST(AssetImporter, AnImporterDeletedMidImportAddsNothingAndLeavesNoCopy) {
    enum class Gone { whileReading, whileCopying, afterCopying };
    for (const Gone gone : {Gone::whileReading, Gone::whileCopying, Gone::afterCopying}) {
        SCOPED_TRACE(int(gone));
        LibraryFixture f;
        SlowReads slow{f.workers};
        SlowCopies copies{f.workers};
        auto* importer = new AssetImporter(f.library, f.workers);
        importer->setReader(slow.reader());
        importer->setCopier(copies.copier());
        ASSERT_TRUE(importer->start({f.picture("One.png")}));
        slow.allowed.release(gone == Gone::whileReading ? 0 : 1);
        if (gone == Gone::afterCopying) {
            copies.allowed.release(1);
            ASSERT_TRUE(copies.written.tryAcquire(1, 5000));
            f.workers.waitForDone(); // landed, not yet delivered: the event loop has not run
            ASSERT_EQ(storedFiles(f.library).size(), 1);
        } else if (gone == Gone::whileCopying) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return copies.thread.load() != nullptr; }, 5000));
        }
        delete importer;
        slow.allowed.release(1);
        copies.allowed.release(1);
        f.workers.waitForDone();
        QTest::qWait(20);
        EXPECT_TRUE(f.library.assets().isEmpty());
        EXPECT_EQ(storedFiles(f.library), QStringList());
    }
}

TEST(AssetPickerActions, AddAsImageLayerNamesAndSelectsTheLayer) {
    LibraryFixture f;
    f.import({f.picture("Logo.png")});
    ASSERT_EQ(f.addAsImageLayer(f.library.assets().first()), ImageLayerImport::Outcome::added);
    ASSERT_EQ(f.project.layers.size(), 1);
    EXPECT_EQ(f.layer(0).name, "Logo");
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(f.layer(0).id));
    EXPECT_EQ(f.steps(), QStringList{"Add Image"});
}

// Two tiles double-clicked one after the other make two layers: adding is additive. The picker
// is part of the design page, which is rebuilt on every change of page: what was asked of it
// before it went still lands in the window, only its messages are skipped.
TEST(AssetPickerActions, EveryAddLandsAndAPickerGoneMidReadStillChangesTheWindow) {
    LibraryFixture f;
    f.import({f.picture("Logo.png")});
    const LibraryAsset logo = f.library.assets().first();
    f.import({f.picture("Sky.png")});
    const LibraryAsset sky =
        f.library.assets().first().name == logo.name ? f.library.assets().last() : f.library.assets().first();
    f.workers.setMaxThreadCount(1); // the reads land in the order asked
    auto picker = std::make_unique<QObject>();
    int heard = 0;
    const auto added = [&](ImageLayerImport::Outcome) { ++heard; };
    Actions::addAsImageLayer(logo, f.library, f.editor, f.workspace, *picker, added, f.workers);
    Actions::addAsImageLayer(sky, f.library, f.editor, f.workspace, *picker, added, f.workers);
    Actions::useAsBackground(
        sky, f.library, f.editor, f.workspace, *picker, [&](bool) { ++heard; }, f.workers);
    picker.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.steps().size() == 3; }, 10000));
    EXPECT_EQ(f.steps(), (QStringList{"Add Image", "Add Image", "Set Background Image"}));
    ASSERT_EQ(f.project.layers.size(), 2);
    EXPECT_EQ(f.layer(0).name, logo.name);
    EXPECT_EQ(f.layer(1).name, sky.name);
    EXPECT_TRUE(f.project.background.image);
    QTest::qWait(20);
    EXPECT_EQ(heard, 0);
}

TEST(AssetPickerActions, UseAsBackgroundResetsThePictureSettingsUnderNewKeys) {
    LibraryFixture f;
    f.import({f.picture("Sky.png")});
    BackgroundImage old;
    old.scale = 1.5;
    old.alignment = ImageAlignment::topLeading;
    f.project.background.image = old;
    f.project.background.fill = BackgroundFill::linear({}, {}, 0);
    const LibraryAsset asset = f.library.assets().first();
    ASSERT_TRUE(f.useAsBackground(asset));
    const QString first = f.project.background.image->assetID;
    ASSERT_TRUE(f.useAsBackground(asset));
    BackgroundImage expected;
    expected.assetID = f.project.background.image->assetID;
    EXPECT_EQ(f.project.background.image, expected);
    EXPECT_NE(expected.assetID, first);
    EXPECT_EQ(f.project.assets.value(first), f.project.assets.value(expected.assetID));
    EXPECT_EQ(f.project.background.fill.kind(), BackgroundFill::Kind::linear);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::background());
    EXPECT_EQ(f.steps(), (QStringList{"Set Background Image", "Set Background Image"}));
}

TEST(AssetPickerActions, AMissingFileChangesNothingAndThumbnailsAsNone) {
    LibraryFixture f;
    f.import({f.picture("Gone.png")});
    const LibraryAsset asset = f.library.assets().first();
    QFile::remove(f.library.fileURL(asset));
    f.workspace.setCanvasSelection(CanvasSelection::window());
    EXPECT_EQ(f.addAsImageLayer(asset), ImageLayerImport::Outcome::notAPicture);
    EXPECT_FALSE(f.useAsBackground(asset));
    EXPECT_TRUE(f.steps().isEmpty());
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::window());

    AssetThumbnailCache cache(f.workers);
    QSignalSpy ready(&cache, &AssetThumbnailCache::thumbnailReady);
    EXPECT_TRUE(cache.thumbnail(f.library.fileURL(asset)).isNull());
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_TRUE(cache.failed(f.library.fileURL(asset)));
}

// A link planted in the library's folder leads nowhere, however good the picture it names.
TEST(AssetPickerActions, ALinkInPlaceOfTheLibrarysCopyAddsNoLayer) {
    LibraryFixture f;
    f.import({f.picture("Logo.png")});
    const LibraryAsset asset = f.library.assets().first();
    ASSERT_TRUE(QFile::remove(f.library.fileURL(asset)));
    ASSERT_TRUE(QFile::link(f.picture("Elsewhere.png"), f.library.fileURL(asset)));
    EXPECT_EQ(f.addAsImageLayer(asset), ImageLayerImport::Outcome::notAPicture);
    EXPECT_TRUE(f.project.layers.isEmpty());
}

// Something planted in the library's folder in place of its copy is not read: a FIFO would block
// the window for good.
TEST(AssetPickerActions, AFIFOInPlaceOfTheLibrarysCopyChangesNothing) {
    LibraryFixture f;
    f.import({f.picture("Planted.png")});
    const LibraryAsset asset = f.library.assets().first();
    const QString path = f.library.fileURL(asset);
    QFile::remove(path);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(f.addAsImageLayer(asset), ImageLayerImport::Outcome::notAPicture);
    EXPECT_FALSE(f.useAsBackground(asset));
    EXPECT_TRUE(f.steps().isEmpty());
}

TEST(AssetThumbnailCache, DecodesOffTheMainThreadOnceAndScalesDown) {
    LibraryFixture f;
    const QString path = f.picture("Big.png", 600, 300);
    AssetThumbnailCache cache(f.workers);
    QSignalSpy ready(&cache, &AssetThumbnailCache::thumbnailReady);
    EXPECT_TRUE(cache.thumbnail(path).isNull());
    EXPECT_TRUE(cache.thumbnail(path).isNull()); // one decode while it runs
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_EQ(cache.thumbnail(path).size(), QSize(256, AssetThumbnailCache::kMaxHeight));
    EXPECT_EQ(ready.size(), 1);
}

// Thumbnails are decoded one after the other, so a file that blocked its reader would hold every
// later one up: a FIFO or a link planted in the library's folder is never read.
TEST(AssetThumbnailCache, AFIFOOrALinkGivesNoThumbnailAndPicturesScaleToTheHeightAskedFor) {
    LibraryFixture f;
    const QString wide = f.picture("Wide.png", 600, 300);
    const QString fifo = f.pictures.filePath(QStringLiteral("planted.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = f.pictures.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(wide, link));
    AssetThumbnailCache cache(f.workers, 240);
    QSignalSpy ready(&cache, &AssetThumbnailCache::thumbnailReady);
    for (const QString& path : {fifo, link, wide})
        EXPECT_TRUE(cache.thumbnail(path).isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.size() == 3; }, 10000));
    EXPECT_TRUE(cache.failed(fifo));
    EXPECT_TRUE(cache.failed(link));
    EXPECT_EQ(cache.thumbnail(wide).size(), QSize(480, 240));
}

} // namespace
} // namespace vantle
