/*
 * Checks the caches behind the canvas's bitmap mainly by two measures: how often they render,
 * decode or scale, and whether their pixels equal those of a plain whole render. A project is
 * reduced to a key, and a changed key makes the render cache draw again, over the changed layers'
 * area where one can be told and over the whole bitmap otherwise. The picture cache supplies
 * decoded and scaled pictures to those renders, and its sweeps drop what was not asked for since
 * the one before. Most counts add up through a test, so the order of its calls matters.
 */
#include "Features/CreativeAtelier/Canvas/RenderCache.h"

#include "CanvasEngine/BackgroundRenderer.h"
#include "CanvasFixture.h"
#include "Features/CreativeAtelier/AppIconCache.h"
#include "Features/CreativeAtelier/Canvas/PictureCache.h"
#include "Platform/Images/PNGWriter.h"

#include <gtest/gtest.h>
#include <limits>

namespace vantle {
namespace {

// One flat colour, so any pixel identifies the picture. Red and green at the same size encode to
// the same number of bytes, which the tests for swapped bytes rely on.
QByteArray png(const QColor& colour, int width = 64, int height = 48) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return platform::images::PNGWriter::encode(image, 72).bytes;
}

// A project with a background picture and an image layer, both drawn from assets.
DMGProject pictureProject() {
    DMGProject project;
    // Cleared so that index 0 is the picture layer and index 1 the ellipse, whatever a new project
    // starts with; the tests below address the layers by these indexes.
    project.layers.clear();
    project.assets.insert(QStringLiteral("BG"), png(Qt::blue, 320, 200));
    project.assets.insert(QStringLiteral("LOGO"), png(Qt::red));
    BackgroundImage picture;
    picture.assetID = QStringLiteral("BG");
    project.background.image = picture;
    DesignLayer logo;
    logo.content = LayerContent::image({QStringLiteral("LOGO"), ImageContentMode::fit});
    logo.frame = {40, 30, 100, 80};
    logo.rotation = 10;
    project.layers.append(logo);
    project.layers.append(DesignLayer::shape(ShapeKind::ellipse, {200, 100, 120, 80}));
    return project;
}

// Halves round upwards: 1.74 doubled is 3.48, which rounds to 3 and gives 1.5, while 1.75 doubled
// is 3.5, which rounds to 4 and gives 2.
TEST(RenderCache, KeyScaleIsTheNearestHalf) {
    for (const auto& [scale, key] :
         {std::pair{1.74, 1.5}, {1.75, 2.0}, {3.8, 4.0}, {1.9, 2.0}, {2.1, 2.0}, {1.0, 1.0}})
        EXPECT_EQ(RenderCache::keyScale(scale), key) << scale;
}

TEST(RenderCache, DrawsAgainOnlyWhenTheKeyChanges) {
    int renders = 0;
    // Stands in for the real renderer and only counts calls. It has to fill the image and return
    // true, since a false result is not kept.
    RenderCache cache([&](const DMGProject&, double, QImage& image, const std::optional<QRectF>&) {
        ++renders;
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        return true;
    });
    DMGProject project;
    project.layers.clear();
    ASSERT_TRUE(cache.image(project, 2));
    cache.image(project, 2.1);
    EXPECT_EQ(renders, 1) << "the same half step";

    // Not in the key: item positions and labels, the volume name.
    project.appItem.center.x += 50;
    project.applicationsItem.label = QStringLiteral("Programs");
    project.export_.volumeName = QStringLiteral("Other");
    cache.image(project, 2);
    EXPECT_EQ(renders, 1);

    // An asset of the same id and length with other bytes does not draw again by itself.
    project.assets.insert(QStringLiteral("A"), QByteArray("abcd"));
    // The key gains the id "A" with length 4, so this draws. The swap to "wxyz" below leaves both
    // id and length as they were, and the count stays at 2.
    cache.image(project, 2);
    EXPECT_EQ(renders, 2);
    project.assets.insert(QStringLiteral("A"), QByteArray("wxyz"));
    cache.image(project, 2);
    EXPECT_EQ(renders, 2);

    // The changes pile up on one project, so their order matters: the layer locked at index 0 is
    // the line appended one step earlier, and "longer" counts as a change because it has 6 bytes
    // instead of 4.
    for (const auto& change : std::vector<std::function<void(DMGProject&)>>{
             [](DMGProject& p) { p.window.iconSize = 96; },
             [](DMGProject& p) {
                 p.background.fill = BackgroundFill::solid({0, 0, 0, 1});
             },
             [](DMGProject& p) {
                 p.layers.append(DesignLayer::shape(ShapeKind::line, {0, 0, 1, 1}));
             },
             [](DMGProject& p) { p.layers[0].isLocked = true; },
             [](DMGProject& p) { p.app = AppReference{}; },
             [](DMGProject& p) { p.assets.insert(QStringLiteral("A"), QByteArray("longer")); }}) {
        const int before = renders;
        change(project);
        cache.image(project, 2);
        EXPECT_EQ(renders, before + 1);
    }
    cache.image(project, 3);
    EXPECT_EQ(cache.key()->scale, 3);
}

TEST(RenderCache, AFailedRenderIsTriedAgain) {
    int renders = 0;
    // The comma operator counts the call and then returns false. With nothing kept from a failure,
    // the second request for the same project and scale must reach the renderer again.
    RenderCache cache(
        [&](const DMGProject&, double, QImage&, const std::optional<QRectF>&) { return ++renders, false; });
    const DMGProject project;
    EXPECT_EQ(cache.image(project, 1), nullptr);
    EXPECT_EQ(cache.image(project, 1), nullptr);
    EXPECT_EQ(renders, 2);
}

TEST(RenderCache, KeysAreEqualAndHashAlikeForEqualProjects) {
    const DMGProject project = pictureProject();
    // Both scales round to 2, so the two keys describe the same bitmap.
    const RenderCache::Key a = RenderCache::Key::of(project, 1.9), b = RenderCache::Key::of(project, 2.1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The key holds an asset's byte count, not its bytes, which keeps it cheap to build and
    // compare.
    EXPECT_EQ(a.assets.value(QStringLiteral("BG")), project.assets.value(QStringLiteral("BG")).size());
    DMGProject zero = project, negativeZero = project;
    // 0.0 and -0.0 compare equal but differ in their bits. A hash taken from the raw bits would
    // give equal keys different hashes and break lookups.
    zero.layers[0].frame.x = 0.0;
    negativeZero.layers[0].frame.x = -0.0;
    EXPECT_EQ(qHash(RenderCache::Key::of(zero, 1)), qHash(RenderCache::Key::of(negativeZero, 1)));
}

TEST(BackgroundRenderer, DrawingIntoAGivenImageMatchesThePlainRender) {
    DMGProject project = pictureProject();
    PictureCache pictures;
    const BackgroundRenderer::PictureSource source = [&](const QString& id, const QByteArray& bytes) {
        return pictures.picture(id, bytes);
    };
    // One image serves all the scales in turn, so it has to be resized between them, and the step
    // from 2.0 down to 1.5 would show anything left over from the larger render.
    QImage target;
    for (const double scale : {1.0, 2.0, 1.5}) {
        BackgroundRenderer::Options options;
        options.scale = scale;
        const std::optional<QImage> plain = BackgroundRenderer::render(project, options);
        ASSERT_TRUE(plain);
        ASSERT_TRUE(BackgroundRenderer::render(project, options, target, source));
        EXPECT_EQ(target, *plain) << scale;
    }
    // A second render of the same size keeps the buffer and decodes nothing again.
    const uchar* buffer = target.constBits();
    project.layers[1].frame.x += 7;
    BackgroundRenderer::Options options;
    options.scale = 1.5;
    ASSERT_TRUE(BackgroundRenderer::render(project, options, target, source));
    EXPECT_EQ(target.constBits(), buffer);
    EXPECT_EQ(target, *BackgroundRenderer::render(project, options));
    // Two pictures, BG and LOGO, over four renders through the source. The plain renders don't go
    // through this cache and add nothing to the count.
    EXPECT_EQ(pictures.decodeCount(), 2);
}

TEST(RenderCache, ADragNeverDecodesAPictureAgain) {
    test::CanvasFixture f;
    auto pictures = std::make_shared<PictureCache>();
    // The fixture's controller is replaced by one whose render cache shares this picture cache, so
    // the test can read the decode count afterwards.
    f.canvas = std::make_unique<CanvasController>(f.editor, f.workspace, f.defaults, RenderCache(pictures));
    f.project = pictureProject();
    ASSERT_TRUE(f.canvas->backgroundImage());
    // A deep copy, so that it shares no buffer with the bitmap the cache goes on drawing.
    const QImage first = f.canvas->backgroundImage()->copy();
    const QUuid id = f.project.layers[1].id;
    f.workspace.setCanvasSelection(CanvasSelection::layer(id));
    // Without snapping the layer follows the pointer exactly, 10 points a step.
    f.defaults.setValue(QStringLiteral("canvasSnapping"), false);
    // The drag opens with the pointer at its start, (260, 172), which lies inside the ellipse: 32
    // below its centre, where its half height is 40. Asking for the bitmap after each later step
    // forces a render in the middle of the drag, and the whole drag must still end as a single
    // undo step.
    f.canvas->dragChanged({260, 172}, {260, 172}, {});
    for (int step = 1; step <= 5; ++step) {
        f.canvas->dragChanged({260.0 + 10 * step, 172}, {260, 172}, {});
        ASSERT_TRUE(f.canvas->backgroundImage());
    }
    f.canvas->dragEnded();
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Move Layer")});
    EXPECT_EQ(pictures->decodeCount(), 2) << "each picture once, at the first render";
    EXPECT_NE(*f.canvas->backgroundImage(), first);
    BackgroundRenderer::Options options;
    options.scale = 2;
    EXPECT_EQ(*f.canvas->backgroundImage(), *BackgroundRenderer::render(f.project, options));
}

TEST(PictureCache, DecodesAgainOnlyForOtherBytes) {
    PictureCache cache;
    const QByteArray red = png(Qt::red), green = png(Qt::green);
    ASSERT_EQ(red.size(), green.size()) << "same length, other bytes";
    cache.picture(QStringLiteral("A"), red);
    // A separate buffer with equal content, so this counts as the same picture only if the bytes
    // are compared and not just their address.
    cache.picture(QStringLiteral("A"), QByteArray(red.constData(), red.size())); // equal content
    EXPECT_EQ(cache.decodeCount(), 1);
    EXPECT_EQ(cache.picture(QStringLiteral("A"), green)->image.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(cache.decodeCount(), 2);
    EXPECT_FALSE(cache.picture(QStringLiteral("B"), QByteArray("junk")));
    cache.picture(QStringLiteral("B"), QByteArray("junk"));
    EXPECT_EQ(cache.decodeCount(), 3) << "a failure is remembered too";
    // Both ids were asked for before this sweep, so both survive it. Only A is asked for before
    // the next one, so B goes and its failed decode is run again, the fourth.
    cache.sweep();
    cache.picture(QStringLiteral("A"), green);
    cache.sweep(); // B was not asked for since the last sweep
    cache.picture(QStringLiteral("B"), QByteArray("junk"));
    EXPECT_EQ(cache.decodeCount(), 4);
}

TEST(PictureCache, ScalesAPlacementAheadWhenAskedForItTwiceRunningAndKeepsOneCopy) {
    PictureCache cache;
    const QString id = QStringLiteral("A");
    const QByteArray bytes = png(Qt::red, 40, 20);
    // The first rectangle is where the whole picture lies, the second the part of it to be drawn.
    // The scaled copy covers only that part, so it is 90 wide and not 100.
    const BackgroundRenderer::PicturePlacement first{{-5, 0, 100, 50}, {0, 0, 90, 50}},
        second{{0, 0, 80, 40}, {0, 0, 80, 40}};

    EXPECT_FALSE(cache.scaledPicture(id, bytes, first)) << "a placement asked for once is drawn scaled";
    const std::optional<QImage> scaled = cache.scaledPicture(id, bytes, first);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->size(), QSize(90, 50));
    EXPECT_EQ(scaled->pixelColor(45, 25), QColor(Qt::red));
    cache.sweep();
    // The same buffer shows that the copy was handed out again and not scaled anew. The image held
    // in the test keeps that buffer alive, so the address cannot have been reused.
    EXPECT_EQ(cache.scaledPicture(id, bytes, first)->constBits(), scaled->constBits());
    EXPECT_EQ(cache.scaleCount(), 1);
    cache.sweep();

    // Renders that each sweep after asking: one at another placement drops the copy, as it does
    // at every step of a resize, and the first placement is then scaled only when asked twice again.
    EXPECT_FALSE(cache.scaledPicture(id, bytes, second));
    cache.sweep();
    EXPECT_FALSE(cache.scaledPicture(id, bytes, first));
    cache.sweep();
    EXPECT_EQ(cache.scaleCount(), 1);
    ASSERT_TRUE(cache.scaledPicture(id, bytes, first));
    EXPECT_EQ(cache.scaleCount(), 2);
    EXPECT_EQ(cache.decodeCount(), 1);

    // Other bytes under the id are another picture: nothing scaled of the old one is handed out.
    EXPECT_FALSE(cache.scaledPicture(id, png(Qt::green, 40, 20), first));
    EXPECT_FALSE(cache.scaledPicture(QStringLiteral("B"), QByteArray("junk"), first));
    EXPECT_FALSE(cache.scaledPicture(QStringLiteral("B"), QByteArray("junk"), first));
    // Neither the green picture, asked for once, nor the undecodable bytes, asked for twice, add a
    // scaling.
    EXPECT_EQ(cache.scaleCount(), 2);
}

TEST(RenderCache, WholeRendersScaleTheBackgroundPictureOnceAndADragOrAResizeNever) {
    auto pictures = std::make_shared<PictureCache>();
    RenderCache cache(pictures);
    DMGProject project = pictureProject();
    project.layers[0].rotation = 0; // a turned picture layer is drawn by whole renders only
    BackgroundRenderer::Options options;
    options.scale = 2;
    // Each pass asks twice: the first call renders the changed project, the second returns the
    // kept bitmap for comparison. Four passes are enough for a placement to be asked for twice
    // running, which is what triggers scaling ahead.
    const auto step = [&](const std::function<void(DMGProject&)>& change, const char* what) {
        for (int i = 0; i < 4; ++i) {
            change(project);
            ASSERT_TRUE(cache.image(project, 2));
            EXPECT_EQ(*cache.image(project, 2), *BackgroundRenderer::render(project, options)) << what << i;
        }
    };
    // A drag draws only what its layer covers, the picture scaled there.
    step([](DMGProject& p) { p.layers[1].frame.x += 5; }, "drag");
    EXPECT_EQ(pictures->scaleCount(), 0);
    // Edits of the fill draw the whole bitmap again: the picture is scaled ahead once.
    step(
        [shade = 0](DMGProject& p) mutable {
            // The counter lives on between calls, so blue runs from 201 to 204 and each pass has a
            // new key. A constant colour would be served from the cache after the first pass.
            p.background.fill = BackgroundFill::solid(RGBAColor::fromBytes(200, 200, 200 + ++shade));
        },
        "fill");
    EXPECT_EQ(pictures->scaleCount(), 1);
    // A drag after them takes the kept copy where it draws.
    step([](DMGProject& p) { p.layers[0].frame.y += 3; }, "drag after edits");
    EXPECT_EQ(pictures->scaleCount(), 1);
    // Each new window width asks for another placement, so none comes up twice running and the
    // count stays at 1.
    step([](DMGProject& p) { p.window.width += 3; }, "resize");
    EXPECT_EQ(pictures->scaleCount(), 1);
}

// A drawing of what changed must give the bitmap a whole render gives: no trace of the layer
// where it was, nothing cut off where it went.
TEST(RenderCache, ALayerChangeIsDrawnOnlyWhereItsLayerDrawsAndMatchesAWholeRender) {
    DMGProject project = pictureProject();
    // With a gradient, a partial drawing that laid the fill out over the changed area instead of
    // the window would show up as different pixels.
    project.background.fill =
        BackgroundFill::radial(RGBAColor::fromBytes(250, 240, 200), RGBAColor::fromBytes(20, 40, 90));
    TextStyle words;
    // Far too long for one line in a frame 140 wide at size 21, so the area has to allow for how
    // the text is really laid out.
    words.text = QStringLiteral("Drag the app onto the folder to install it");
    words.size = 21;
    DesignLayer text;
    text.content = LayerContent::text(words);
    text.frame = {60, 150, 140, 30};
    ArrowStyle curve;
    curve.bend = 0.5;
    curve.thickness = 4;
    DesignLayer arrow;
    arrow.content = LayerContent::arrow(curve);
    arrow.frame = {120, 60, 160, 50};
    project.layers.append(text);
    project.layers.append(arrow);

    // The changes build on each other. Once the arrow has moved to the back the order is arrow,
    // picture, ellipse, text, so removing index 2 takes out the ellipse, hidden two steps earlier.
    const std::vector<std::pair<const char*, std::function<void(DMGProject&)>>> changes = {
        {"move the ellipse", [](DMGProject& p) { p.layers[1].frame.x += 23.5; }},
        {"move the text down", [](DMGProject& p) { p.layers[2].frame.y += 17.25; }},
        {"turn the picture layer", [](DMGProject& p) { p.layers[0].rotation = -25; }},
        {"bend the arrow", [](DMGProject& p) { p.layers[3].content.asArrow()->bend = -0.7; }},
        {"new words", [](DMGProject& p) { p.layers[2].content.asText()->text = QStringLiteral("Install"); }},
        {"hide the ellipse", [](DMGProject& p) { p.layers[1].isHidden = true; }},
        {"bring the arrow behind", [](DMGProject& p) { p.layers.move(3, 0); }},
        {"remove a layer", [](DMGProject& p) { p.layers.removeAt(2); }},
        {"add a layer",
         [](DMGProject& p) {
             p.layers.append(DesignLayer::shape(ShapeKind::rectangle, {5, 5, 30, 30}));
         }},
    };
    for (const double scale : {1.5, 4.0}) {
        DMGProject edited = project;
        RenderCache cache;
        ASSERT_TRUE(cache.image(edited, scale));
        BackgroundRenderer::Options options;
        options.scale = scale;
        for (const auto& [what, change] : changes) {
            // Copied, because the next render replaces the cache's key and the area is worked out
            // from the state before the change.
            const RenderCache::Key before = *cache.key();
            change(edited);
            const std::optional<QRectF> area =
                RenderCache::changedArea(before, RenderCache::Key::of(edited, scale), edited);
            ASSERT_TRUE(area) << what;
            // Guards the point of a partial drawing: an area as large as the window would still
            // pass the pixel comparison below.
            EXPECT_LT(area->width() * area->height(), edited.window.width * edited.window.height / 2) << what;
            ASSERT_TRUE(cache.image(edited, scale));
            EXPECT_EQ(*cache.image(edited, scale), *BackgroundRenderer::render(edited, options))
                << what << scale;
        }
    }

    // Anything besides the layers draws the whole bitmap again.
    const RenderCache::Key key = RenderCache::Key::of(project, 2);
    DMGProject other = project;
    other.background.image->opacity = 0.5;
    EXPECT_FALSE(RenderCache::changedArea(key, RenderCache::Key::of(other, 2), other));
    EXPECT_FALSE(RenderCache::changedArea(key, RenderCache::Key::of(project, 3), project));
    other = project;
    // An infinite frame has no usable bounds, so no area is returned and the whole bitmap is
    // drawn.
    other.layers[1].frame.width = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(RenderCache::changedArea(key, RenderCache::Key::of(other, 2), other));
}

TEST(AppIconCache, ASameLengthIconOfOtherBytesIsDecodedAgain) {
    AppIconCache cache;
    DMGProject project;
    EXPECT_FALSE(cache.icon(project));
    project.assets.insert(QStringLiteral("app-icon"), png(Qt::red));
    EXPECT_EQ(cache.icon(project)->pixelColor(0, 0), QColor(Qt::red));
    cache.icon(project);
    EXPECT_EQ(cache.decodeCount(), 1);
    // Same id and same length as the red icon, so a check by length alone would go on returning
    // red.
    project.assets.insert(QStringLiteral("app-icon"), png(Qt::green));
    EXPECT_EQ(cache.icon(project)->pixelColor(0, 0), QColor(Qt::green));
    project.assets.remove(QStringLiteral("app-icon"));
    // Removing the asset must give no icon, even though one was decoded before.
    EXPECT_FALSE(cache.icon(project));
}

} // namespace
} // namespace vantle
