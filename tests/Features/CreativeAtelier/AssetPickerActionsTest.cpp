/*
 * Checks how picture files get into a library and from there into a project, as an image layer or
 * as the background, and how their thumbnails are decoded. The tests write their files into the
 * fixture's source folder; those that place a picture import it first and take the library's first
 * asset. Results are read from the project, the selection and the list of undo step names: a
 * success changes all three, a failure none.
 */
#include "Features/CreativeAtelier/AssetPickerActions.h"

#include "CanvasFixture.h"
#include "Features/CreativeAtelier/AssetThumbnailCache.h"
#include "Persistence/AssetLibrary.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::CanvasFixture;
namespace Actions = AssetPickerActions;

// A library in a folder of its own, with files to import from another.
struct LibraryFixture : CanvasFixture {
    QTemporaryDir sources;
    // Declared before the library because members are initialised in declaration order and the
    // library is built from this folder's path. It also outlives the library on destruction.
    QTemporaryDir pictures;
    AssetLibrary library{pictures.path()};

    QString picture(const QString& name, int width = 40, int height = 20) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        const QString path = sources.filePath(name);
        image.save(path, "PNG");
        return path;
    }
    // The content is no picture whatever the name says, so a name ending in .png cannot carry it
    // through an import. The QFile closes, and so flushes, when it goes out of scope.
    QString textFile(const QString& name) {
        const QString path = sources.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
        return path;
    }
};

TEST(AssetPickerActions, ImportNamesTheFilesThatCouldNotBeImported) {
    LibraryFixture f;
    EXPECT_EQ(Actions::importFiles({f.picture("One.png")}, f.library), QString());
    const QString message = Actions::importFiles(
        {f.picture("Two.png"), f.textFile("Notes.png"), f.picture("Three.png")}, f.library);
    // One from the first call and two from the second: the failing file in the middle does not
    // stop the one after it.
    EXPECT_EQ(f.library.assets().size(), 3);
    EXPECT_TRUE(message.contains("Notes.png")) << message.toStdString();
    EXPECT_FALSE(message.contains("Two.png"));
}

TEST(AssetPickerActions, AddAsImageLayerNamesAndSelectsTheLayer) {
    LibraryFixture f;
    Actions::importFiles({f.picture("Logo.png")}, f.library);
    ASSERT_TRUE(Actions::addAsImageLayer(f.library.assets().first(), f.library, f.editor, f.workspace));
    ASSERT_EQ(f.project.layers.size(), 1);
    EXPECT_EQ(f.layer(0).name, "Logo");
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(f.layer(0).id));
    EXPECT_EQ(f.steps(), QStringList{"Add Image"});
}

TEST(AssetPickerActions, UseAsBackgroundResetsThePictureSettingsUnderNewKeys) {
    LibraryFixture f;
    Actions::importFiles({f.picture("Sky.png")}, f.library);
    BackgroundImage old;
    old.scale = 1.5;
    old.alignment = ImageAlignment::topLeading;
    // Written straight into the project and not through the editor, so it adds nothing to the
    // steps compared at the end.
    f.project.background.image = old;
    f.project.background.fill = BackgroundFill::linear({}, {}, 0);
    const LibraryAsset asset = f.library.assets().first();
    ASSERT_TRUE(Actions::useAsBackground(asset, f.library, f.editor, f.workspace));
    const QString first = f.project.background.image->assetID;
    ASSERT_TRUE(Actions::useAsBackground(asset, f.library, f.editor, f.workspace));
    // Defaults except for the key, so equality proves that the old scale and alignment are gone.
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
    Actions::importFiles({f.picture("Gone.png")}, f.library);
    const LibraryAsset asset = f.library.assets().first();
    QFile::remove(f.library.fileURL(asset));
    // Neither action would select the window, so finding it still selected shows that both left
    // the selection alone.
    f.workspace.setCanvasSelection(CanvasSelection::window());
    EXPECT_FALSE(Actions::addAsImageLayer(asset, f.library, f.editor, f.workspace));
    EXPECT_FALSE(Actions::useAsBackground(asset, f.library, f.editor, f.workspace));
    EXPECT_TRUE(f.steps().isEmpty());
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::window());

    AssetThumbnailCache cache;
    QSignalSpy ready(&cache, &AssetThumbnailCache::thumbnailReady);
    EXPECT_TRUE(cache.thumbnail(f.library.fileURL(asset)).isNull());
    // The signal comes for a failed decode too; failed() then tells it from a success.
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_TRUE(cache.failed(f.library.fileURL(asset)));
}

TEST(AssetThumbnailCache, DecodesOffTheMainThreadOnceAndScalesDown) {
    LibraryFixture f;
    const QString path = f.picture("Big.png", 600, 300);
    AssetThumbnailCache cache;
    QSignalSpy ready(&cache, &AssetThumbnailCache::thumbnailReady);
    EXPECT_TRUE(cache.thumbnail(path).isNull());
    EXPECT_TRUE(cache.thumbnail(path).isNull()); // one decode while it runs
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_EQ(cache.thumbnail(path).size(), QSize(256, AssetThumbnailCache::kMaxHeight));
    // Two requests came during the decode and one after it, which the cache answered without a
    // second decode.
    EXPECT_EQ(ready.size(), 1);
}

} // namespace
} // namespace vantle
