#include "Features/Library/BackgroundsView.h"

#include "Components/PageHeader.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Library/BackgroundPresetTile.h"
#include "Features/Library/LibraryPictureTile.h"
#include "Features/Library/LibraryWarningLine.h"
#include "LibraryFixture.h"
#include "Persistence/AssetLibrary.h"
#include "Support/WritesFail.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLayout>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <algorithm>

namespace vantle {
namespace {

struct BackgroundsPage : LibraryWindows {
    BackgroundsView& showBackgrounds(MainWindow& window) {
        return show<BackgroundsView>(window, SidebarItem::backgrounds);
    }

    static BackgroundPresetTile* presetTile(BackgroundsView& page, const QString& name) {
        for (BackgroundPresetTile* tile : page.presetTiles())
            if (tile->preset().name == name)
                return tile;
        return nullptr;
    }

    // A project whose background has a picture with settings of its own over a given fill.
    static DMGProject withBackgroundPicture(const BackgroundFill& fill) {
        DMGProject project = named(QStringLiteral("Installer"));
        project.background.fill = fill;
        project.assets.insert(QStringLiteral("old"), QByteArray("old bytes"));
        BackgroundImage image;
        image.assetID = QStringLiteral("old");
        image.scale = 2;
        image.offset = {10, -4};
        image.opacity = 0.5;
        image.alignment = ImageAlignment::topLeading;
        image.fillsWindow = false;
        project.background.image = image;
        return project;
    }
};

TEST_F(BackgroundsPage,
       APresetClickShowsTheDesignPageWithTheBackgroundSelectedAndRecordsAStepOnlyForAChange) {
    const BackgroundPreset graphite = *BackgroundPreset::preset(QStringLiteral("graphite"));
    struct Case {
        const char* name;
        DMGProject project;
        int steps;
    };
    DMGProject alreadyGraphite = named(QStringLiteral("Installer"));
    alreadyGraphite.background.fill = graphite.fill;
    const Case cases[] = {
        {"picture over another fill", withBackgroundPicture(BackgroundPreset::all().first().fill), 1},
        {"that fill and no picture", alreadyGraphite, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow& window = documentWindow(c.project);
        BackgroundsView& page = showBackgrounds(window);
        window.workspace().setCanvasSelection(CanvasSelection::window());
        const int steps = window.editor()->undoStack()->count();

        QTest::mouseClick(presetTile(page, graphite.name), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.workspace().selection() == SidebarItem::atelier; }));
        EXPECT_EQ(window.workspace().canvasSelection(), CanvasSelection::background());
        EXPECT_EQ(window.editor()->project().background.fill, graphite.fill);
        EXPECT_FALSE(window.editor()->project().background.image);
        ASSERT_EQ(window.editor()->undoStack()->count(), steps + c.steps);
        if (c.steps == 1) {
            EXPECT_EQ(window.editor()->undoActionName(), "Background Preset");
            window.editor()->undo();
            EXPECT_EQ(window.editor()->project().background, c.project.background);
        }
    }
}

// Monochrome draws its arrow in near-black on white: the arrow lies across the swatch's centre,
// pointing right, and without a project the swatch fades with the tile's name.
TEST_F(BackgroundsPage, APresetSwatchShowsAPlainRightArrowAndFadesWithoutAProject) {
    QList<int> arrowLightness;
    for (const bool project : {true, false}) {
        SCOPED_TRACE(project ? "with a project" : "without");
        MainWindow& window = project ? documentWindow() : startWindow();
        BackgroundPresetTile* tile = presetTile(showBackgrounds(window), QStringLiteral("Monochrome"));
        ASSERT_TRUE(tile);
        tile->layout()->activate();
        const QImage shot = tile->grab().toImage();
        // The swatch is the tile's first child, its name the second.
        const QWidget* swatchWidget = tile->findChildren<QWidget*>().value(0);
        ASSERT_TRUE(swatchWidget);
        const QRectF swatch = swatchWidget->geometry();
        ASSERT_GT(swatch.width(), 100);
        // The darkest of three pixels one above the other: a thin stroke need not fill a row.
        const auto lightness = [&](qreal dx, qreal dy) {
            int darkest = 255;
            for (const int row : {-1, 0, 1}) {
                const QPointF at = swatch.center() + QPointF(dx, dy + row);
                darkest = std::min(darkest, QColor(shot.pixel(at.toPoint())).lightness());
            }
            return darkest;
        };
        arrowLightness << lightness(-5, 0);
        EXPECT_LT(lightness(-5, 0), lightness(-5, -6)) << "the shaft is level, left of the centre";
        EXPECT_LT(lightness(4, 0), lightness(4, -7)) << "and reaches right of it";
        EXPECT_LT(lightness(3, -4), lightness(-3, -4)) << "the head opens to the left";
    }
    EXPECT_GT(arrowLightness[1], arrowLightness[0] + 60) << "faded";
}

TEST_F(BackgroundsPage, APictureClickSetsAFreshBackgroundPictureKeepingTheFillAsOneStep) {
    const QString source = picture(QStringLiteral("Backdrop.png"), 66, 40);
    ASSERT_TRUE(library().importFiles({source}).addedAll());
    const BackgroundFill fill = BackgroundPreset::all().last().fill;
    MainWindow& window = documentWindow(withBackgroundPicture(fill));
    BackgroundsView& page = showBackgrounds(window);
    ASSERT_EQ(page.pictureTiles().size(), 1);
    EXPECT_TRUE(page.emptyHint()->isHidden());
    const int steps = window.editor()->undoStack()->count();

    QTest::mouseClick(page.pictureTiles().first(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.workspace().selection() == SidebarItem::atelier; }, 10000));
    const DMGProject& project = window.editor()->project();
    EXPECT_EQ(window.workspace().canvasSelection(), CanvasSelection::background());
    EXPECT_EQ(window.editor()->undoStack()->count(), steps + 1);
    EXPECT_EQ(window.editor()->undoActionName(), "Set Background Image");
    EXPECT_EQ(project.background.fill, fill);
    ASSERT_TRUE(project.background.image);
    BackgroundImage fresh;
    fresh.assetID = project.background.image->assetID;
    EXPECT_EQ(*project.background.image, fresh);
    EXPECT_NE(fresh.assetID, "old");
    EXPECT_EQ(project.assets.value(fresh.assetID), contents(source));
}

TEST_F(BackgroundsPage, APictureWhoseFileIsGoneChangesNothingAndStaysOnThePage) {
    ASSERT_TRUE(library().importFiles({picture(QStringLiteral("Gone.png"))}).addedAll());
    ASSERT_TRUE(QFile::remove(library().fileURL(library().assets().first())));
    MainWindow& window = documentWindow();
    BackgroundsView& page = showBackgrounds(window);
    const DMGProject before = window.editor()->project();
    QSignalSpy finished(&page, &BackgroundsView::pictureFinished);

    QTest::mouseClick(page.pictureTiles().first(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(window.workspace().selection(), SidebarItem::backgrounds);
    EXPECT_EQ(window.editor()->project(), before);
    EXPECT_EQ(window.editor()->undoStack()->count(), 0);
    EXPECT_TRUE(page.pictureTiles().first()->showsPlaceholder());
}

TEST_F(BackgroundsPage, WithoutAProjectTheTilesAreDisabledAndImportingStillAddsPicturesAndNamesFailures) {
    MainWindow& window = startWindow();
    BackgroundsView& page = showBackgrounds(window);
    QStringList header;
    for (const DSLabel* label : page.header()->findChildren<DSLabel*>())
        header << label->fullText();
    EXPECT_TRUE(header.contains("Open a project to apply a background.")) << header.join('|').toStdString();
    for (BackgroundPresetTile* tile : page.presetTiles())
        EXPECT_FALSE(tile->isEnabled());
    EXPECT_TRUE(page.importButton()->isEnabled());
    EXPECT_FALSE(page.emptyHint()->isHidden());
    EXPECT_TRUE(page.warningLine()->isHidden());

    const QStringList chosen = {picture(QStringLiteral("One.png")), textFile(QStringLiteral("Notes.txt")),
                                picture(QStringLiteral("Two.png"))};
    page.setFileChooser([&](QWidget*) { return chosen; });
    QSignalSpy finished(&page, &BackgroundsView::importFinished);
    page.importPictures();
    EXPECT_TRUE(page.importButton()->isEnabled()) << "a choice made meanwhile waits its turn";
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(page.warningLine()->text(), "Could not import: Notes.txt");
    ASSERT_EQ(page.pictureTiles().size(), 2);
    EXPECT_EQ(page.pictureTiles().first()->asset().name, "Two"); // newest first
    EXPECT_TRUE(page.emptyHint()->isHidden());
    for (LibraryPictureTile* tile : page.pictureTiles())
        EXPECT_FALSE(tile->isEnabled());

    // The tiles' pictures come from the thumbnail cache, off the GUI thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page.pictureTiles().first()->showsPlaceholder(); }, 10000));

    // A cancelled chooser changes nothing, not even the line.
    page.setFileChooser([](QWidget*) { return QStringList(); });
    page.importPictures();
    EXPECT_TRUE(page.importButton()->isEnabled());
    EXPECT_EQ(page.warningLine()->text(), "Could not import: Notes.txt");
}

// On a full disk the picture's copy is refused: the library stays as it was, no part of the copy
// is left in its folder, and the line says why.
TEST_F(BackgroundsPage, APictureThatCannotBeCopiedLeavesTheLibraryAsItWasAndSaysWhy) {
    BackgroundsView& page = showBackgrounds(startWindow());
    // Noise does not compress: the file is far larger than the writes allowed below, which leave
    // room for the small files the rest of the application may write meanwhile.
    QImage noise(256, 256, QImage::Format_ARGB32);
    QRandomGenerator random(32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    const QString path = sources.filePath(QStringLiteral("Noise.png"));
    ASSERT_TRUE(noise.save(path, "PNG"));
    constexpr rlim_t kAllowedBytes = 16 * 1024;
    ASSERT_GT(QFileInfo(path).size(), qint64(4 * kAllowedBytes));
    page.setFileChooser([&](QWidget*) { return QStringList{path}; });
    QSignalSpy finished(&page, &BackgroundsView::importFinished);
    {
        test::WritesFail full(kAllowedBytes);
        page.importPictures();
        ASSERT_TRUE(finished.wait(10000));
    }
    const QString line = page.warningLine()->text();
    EXPECT_TRUE(line.startsWith("Could not import: Noise.png. The picture could not be copied into "))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith("File too large.")) << line.toStdString();
    EXPECT_TRUE(library().assets().isEmpty());
    EXPECT_EQ(QDir(library().folder()).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(page.emptyHint()->isHidden());
}

} // namespace
} // namespace vantle
