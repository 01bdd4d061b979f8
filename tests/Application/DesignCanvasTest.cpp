/*
 * Drives the canvas of a real document window with hand-made drag and drop events and with grabs
 * of its viewport. The drag tests write files to a temporary folder, send events to the viewport,
 * and read the outcome from the accepted flag, the canvas controller and the project being edited.
 * The grid test compares two pictures of the same design, taken with the grid off and on. The
 * asset library and the user defaults are shared beyond one test, so what a test adds there it
 * also removes.
 */
#include "AppBundle/AppBundleFixture.h"
#include "Application/AppFixture.h"
#include "Features/CreativeAtelier/Canvas/CanvasView.h"
#include "Features/CreativeAtelier/CreativeAtelierView.h"
#include "Features/CreativeAtelier/Layers/LayersPanel.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/PictureLibrary/AssetsPicker.h"
#include "Models/AssetID.h"
#include "Persistence/AssetLibrary.h"
#include "Platform/Images/PNGWriter.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vantle {
namespace {

// The library test calls this twice with the same colour, once to import and once for the expected
// bytes, so equal arguments must encode to equal bytes.
QByteArray png(const QColor& colour, int width = 40, int height = 30) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return platform::images::PNGWriter::encode(image, 72).bytes;
}

// The design page of a new document window as the application makes it, and files to drop on
// its canvas.
struct DesignCanvas : ::testing::Test, AppFixture {
    // The AppFixture base is constructed before this member, so the application already exists
    // when the window is asked for.
    MainWindow* const window = &documentWindow(AppServices::newProjectTemplate());
    QTemporaryDir files;

    // A grab or a position means little until the window is on screen; a failed assertion here
    // also keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(QTest::qWaitForWindowExposed(window)); }

    // Valid only while the window shows its design page: for another page the cast gives null.
    CreativeAtelierView& page() const { return *qobject_cast<CreativeAtelierView*>(window->page()); }
    CanvasView& canvas() const { return *page().canvas(); }
    const DMGProject& project() const { return canvas().controller().editor().project(); }

    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    }

    // A drag carrying `mime` comes in over the canvas and moves on it; whether it was offered the
    // drop at each step.
    std::pair<bool, bool> dragOver(const QMimeData& mime) {
        QWidget* target = canvas().viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // The move lands 4 points away from the enter, and both answers are kept, so a drag
        // refused on entry but offered the drop on the next step shows up as (false, true).
        QDragMoveEvent move(at + QPoint(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        return {enter.isAccepted(), move.isAccepted()};
    }

    bool drop(const QMimeData& mime) {
        QDropEvent event(canvas().viewport()->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas().viewport(), &event);
        return event.isAccepted();
    }
};

// The caller owns the result. Paths only become file URLs here and nothing is opened, so a folder
// or a FIFO can be passed as well.
QMimeData* filesMIME(const QStringList& paths) {
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
    return mime;
}

TEST_F(DesignCanvas, ADragThatCouldNotBeDroppedIsRefusedAsItComesIn) {
    const QString pipe = files.filePath(QStringLiteral("pipe.png"));
    // A FIFO without a writer blocks whoever opens it for plain reading, so a canvas that looked
    // into it that way would hang here. The name ends in .png so that the extension alone does not
    // rule it out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString app = files.filePath(QStringLiteral("Tool.app"));
    ASSERT_TRUE(QDir().mkpath(app));
    auto textOnly = std::make_unique<QMimeData>();
    // Looks like the path of a picture but is set as text, so the drag carries no URLs.
    textOnly->setText(QStringLiteral("/tmp/Logo.png"));
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> mime;
        bool offered;
    };
    // The cases are built in order, and that order matters: "text before a picture" names
    // notes.txt and Logo.png by path alone, relying on the earlier cases to have written them.
    Case cases[] = {
        {"a picture", std::unique_ptr<QMimeData>(filesMIME({file("Logo.png", png(Qt::red))})), true},
        {"a picture named as text", std::unique_ptr<QMimeData>(filesMIME({file("Logo.txt", png(Qt::red))})),
         true},
        {"an app", std::unique_ptr<QMimeData>(filesMIME({app})), true},
        {"a text file", std::unique_ptr<QMimeData>(filesMIME({file("notes.txt", "shopping: milk")})), false},
        {"text named as a picture",
         std::unique_ptr<QMimeData>(filesMIME({file("notes.png", "shopping: milk")})), false},
        {"text before a picture",
         std::unique_ptr<QMimeData>(filesMIME({files.filePath("notes.txt"), files.filePath("Logo.png")})),
         false},
        {"a FIFO, without waiting for a writer", std::unique_ptr<QMimeData>(filesMIME({pipe})), false},
        {"a folder", std::unique_ptr<QMimeData>(filesMIME({files.path()})), false},
        {"no files", std::move(textOnly), false},
    };
    const qsizetype layers = project().layers.size();
    for (const Case& c : cases) {
        // Enter and move must agree: an offered case expects (true, true), a refused one (false,
        // false).
        EXPECT_EQ(dragOver(*c.mime), std::pair(c.offered, c.offered)) << c.name;
        EXPECT_EQ(canvas().controller().dropTargeted(), c.offered) << c.name << ": highlighted";
        // Ends the drag, so the highlight of one case cannot be mistaken for that of the next.
        QDragLeaveEvent leave;
        QApplication::sendEvent(canvas().viewport(), &leave);
        EXPECT_FALSE(canvas().controller().dropTargeted()) << c.name;
    }
    EXPECT_EQ(project().layers.size(), layers) << "nothing was dropped";
}

TEST_F(DesignCanvas, ALibraryPictureDraggedFromTheAssetsTabIsNamedAsTheLibraryNamesIt) {
    AssetLibrary& library = app.services().assets();
    ASSERT_TRUE(library.importFiles({file("Company Logo.png", png(Qt::darkCyan))}).addedAll());
    // This is the imported picture only if the library was empty before, which is why the test
    // takes it out again at the end.
    const LibraryAsset asset = library.assets().first();
    // If the stored file had the same base name as the asset, a layer named after the file would
    // pass too and the test would prove nothing.
    ASSERT_NE(QFileInfo(library.fileURL(asset)).completeBaseName(), asset.name) << "stored under its id";

    auto* panel = page().findChild<LayersPanel*>();
    ASSERT_TRUE(panel);
    panel->setTab(LayersPanel::Tab::assets);
    QAbstractItemModel& tiles = *panel->assetsPicker()->grid()->model();
    // The grid's model makes the data a drag of its first tile would carry, so no mouse has to be
    // simulated.
    const std::unique_ptr<QMimeData> drag(tiles.mimeData({tiles.index(0, 0)}));
    ASSERT_TRUE(drag);

    EXPECT_EQ(dragOver(*drag), std::pair(true, true));
    const qsizetype layers = project().layers.size();
    QSignalSpy finished(&canvas().controller().dropHandler(), &CanvasDropHandler::dropFinished);
    ASSERT_TRUE(drop(*drag));
    // Accepting the drop does not yet add the layer. The project is read only after dropFinished
    // arrives, within ten seconds.
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_EQ(project().layers.size(), layers + 1);
    const DesignLayer& added = project().layers.last();
    EXPECT_EQ(added.name, QStringLiteral("Company Logo"));
    ASSERT_TRUE(added.content.asImage());
    // The layer holds just an id; the bytes are looked up under it in the project's own assets and
    // must equal those imported.
    EXPECT_EQ(project().assets.value(added.content.asImage()->assetID), png(Qt::darkCyan));

    EXPECT_FALSE(library.remove(asset.id)); // the library is the test program's for all its tests
}

TEST_F(DesignCanvas, TheGridLiesOnTheBackgroundUnderTheFinderItems) {
    // An opaque app icon: where it is drawn, nothing beneath it shows.
    canvas().controller().editor().change(QStringLiteral("Icon"), [](DMGProject& p) {
        p.assets.insert(AssetID::kAppIcon, png(Qt::red, 256, 256));
    });
    const auto shown = [this] {
        // Lets the canvas react to a changed default before it is drawn into the image.
        QApplication::processEvents();
        return canvas().viewport()->grab().toImage();
    };
    const QImage without = shown();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setValue(QString::fromLatin1(platform::UserDefaultKeys::canvasShowGrid), true);
    const QImage with = shown();
    // Removed before the first assertion below, so a failure there cannot leave the grid on for
    // later tests.
    defaults.remove(QString::fromLatin1(platform::UserDefaultKeys::canvasShowGrid));

    // In device pixels, the part of the viewport between two window points.
    const auto pixels = [&](const QPointF& from, const QPointF& to) {
        const double ratio = with.devicePixelRatio();
        // A grab is measured in device pixels, the canvas in points: at a ratio of 2, a span of 60
        // viewport points covers 120 pixels of the image.
        return QRectF(canvas().viewportPoint(from) * ratio, canvas().viewportPoint(to) * ratio).toRect();
    };
    // A square well inside the icon, crossed by grid lines at 10-point spacing.
    const double quarter = project().window.iconSize / 4;
    const QPointF centre(project().appItem.center.x, project().appItem.center.y);
    // Half the icon's size on each side: an icon of 128 gives a quarter of 32 and a square of 64,
    // well clear of the icon's edges.
    const QRect inside = pixels(centre - QPointF(quarter, quarter), centre + QPointF(quarter, quarter));
    ASSERT_EQ(with.size(), without.size());
    // At zoom 1 and a ratio of 2, 20 pixels are 10 points, one step of the grid, so a wider square
    // cannot lie between two lines.
    ASSERT_GT(inside.width(), 20);
    EXPECT_EQ(with.copy(inside), without.copy(inside)) << "the icon covers the grid";

    // Beside the items the grid shows.
    const QRect corner = pixels({0, 0}, {60, 60});
    // Without this, the check above would also pass if the grid were never drawn at all.
    EXPECT_NE(with.copy(corner), without.copy(corner));
}

} // namespace
} // namespace vantle
