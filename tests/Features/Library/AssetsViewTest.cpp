/*
 * Works the Assets page as a user would, with drops, chosen files, menus and the menu key, and
 * compares the library with what the page shows. Files are read while the event loop turns, so a
 * test listens for importFinished before it starts an import and waits for it before reading the
 * library or the warning line. Tests about pictures already there fill the library directly
 * through importFiles, which needs no waiting. Dialogs are replaced by functions set on the page,
 * so nothing waits for a user.
 */
#include "Features/Library/AssetsView.h"

#include "DesignSystem/DSButton.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Library/LibraryImportQueue.h"
#include "Features/Library/LibraryWarningLine.h"
#include "Features/PictureLibrary/AssetGrid.h"
#include "Features/PictureLibrary/AssetImporter.h"
#include "LibraryFixture.h"
#include "Persistence/AssetLibrary.h"
#include "Support/WritesFail.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <sys/stat.h>

namespace vantle {
namespace {

struct AssetsPage : LibraryWindows {
    AssetsView& showAssets(MainWindow& window) { return show<AssetsView>(window, SidebarItem::assets); }

    // Drops the files on the page as the window system does; whether the page took the drop.
    static bool drop(AssetsView& page, const QList<QUrl>& urls) {
        // The drag and drop events only point to this data, so it has to outlive both of them.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = page.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page, &enter);
        // A page that refuses the drag never gets the drop, so none is sent. sendEvent returns
        // after the event is handled, which is why the answer can be read at once.
        if (!enter.isAccepted())
            return false;
        // The page is marked as a target only between the two events: on once the drag has
        // entered, off again after the drop.
        EXPECT_TRUE(page.isTargeted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page, &dropped);
        EXPECT_FALSE(page.isTargeted());
        return dropped.isAccepted();
    }

    // Keeps the library's order, in which the picture added last comes first.
    static QStringList names(const AssetLibrary& library) {
        QStringList shown;
        for (const LibraryAsset& asset : library.assets())
            shown << asset.name;
        return shown;
    }

    static QStringList menuTitles(AssetsView& page, const LibraryAsset& asset) {
        std::unique_ptr<QMenu> menu(page.contextMenu(asset, nullptr));
        QStringList titles;
        // A separator has no text of its own, so a dash marks its place and the comparison covers
        // the grouping too.
        for (QAction* action : menu->actions())
            titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
        return titles;
    }
};

TEST_F(AssetsPage, ADropOfTwoPicturesAndATextFileAddsThePicturesAndNamesTheTextFile) {
    MainWindow& window = startWindow();
    AssetsView& page = showAssets(window);
    EXPECT_TRUE(page.showsEmptyState());
    QSignalSpy finished(&page, &AssetsView::importFinished);

    ASSERT_TRUE(drop(page, {QUrl::fromLocalFile(picture(QStringLiteral("Logo.png"))),
                            QUrl::fromLocalFile(textFile(QStringLiteral("Read me.txt"))),
                            QUrl::fromLocalFile(picture(QStringLiteral("Badge.png")))}));
    ASSERT_TRUE(finished.wait(10000));
    // "Logo" was dropped before "Badge", so "Badge", added later, stands first; the text file
    // between them stops neither.
    EXPECT_EQ(names(library()), (QStringList{"Badge", "Logo"}));
    EXPECT_EQ(page.warningLine()->text(), "Could not import: Read me.txt");
    EXPECT_FALSE(page.showsEmptyState());
    EXPECT_EQ(page.grid()->model()->rowCount(), 2);

    // A later import without failures takes the line away.
    page.setFileChooser([&](QWidget*) { return QStringList{picture(QStringLiteral("Third.png"))}; });
    page.importPictures();
    ASSERT_TRUE(finished.wait(10000));
    // isHidden reads the line's own state, so it does not depend on whether the window is on
    // screen.
    EXPECT_TRUE(page.warningLine()->isHidden());
    EXPECT_EQ(names(library()).first(), "Third");
}

// A FIFO would block a reader for ever; the window keeps running and the import ends naming it.
TEST_F(AssetsPage, ADroppedFIFOLeavesTheWindowRunningAndIsNamedAsNotImported) {
    MainWindow& window = startWindow();
    AssetsView& page = showAssets(window);
    // The .png ending leaves the name no reason for a refusal, and the good picture dropped after
    // it shows that the import goes on past the pipe.
    const QString fifo = sources.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QSignalSpy finished(&page, &AssetsView::importFinished);

    ASSERT_TRUE(
        drop(page, {QUrl::fromLocalFile(fifo), QUrl::fromLocalFile(picture(QStringLiteral("Fine.png")))}));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(page.warningLine()->text(), "Could not import: pipe.png");
    EXPECT_EQ(names(library()), QStringList{"Fine"});
}

// "Import…" stays enabled and the page takes every drop: what comes while an import runs is
// imported after it, each import telling its own failures in turn.
TEST_F(AssetsPage, AChoiceOrADropWhileAnImportRunsIsImportedAfterIt) {
    AssetsView& page = showAssets(startWindow());
    // Starts with no permits, so the first import stays at its first file until the test releases
    // some. Each file read takes one; a reader left without gives up after five seconds and
    // returns an empty file, so a failing test cannot hang.
    QSemaphore allowed;
    page.imports().importer().setReader([&](const QString& path) {
        return allowed.tryAcquire(1, 5000) ? AssetImportFile::read(path) : AssetImportFile();
    });
    QStringList lines;
    // Notes the warning at the end of each import, because the next import replaces the line.
    QObject::connect(&page, &AssetsView::importFinished, [&] { lines << page.warningLine()->text(); });

    page.setFileChooser([&](QWidget*) {
        return QStringList{picture(QStringLiteral("First.png")), textFile(QStringLiteral("Notes.txt"))};
    });
    page.importPictures();
    ASSERT_TRUE(page.imports().isRunning());
    EXPECT_TRUE(page.importButton()->isEnabled());
    EXPECT_TRUE(drop(page, {QUrl::fromLocalFile(picture(QStringLiteral("Dropped.png"))),
                            QUrl(QStringLiteral("https://example.com/remote.png"))}));
    page.setFileChooser([&](QWidget*) { return QStringList{picture(QStringLiteral("Chosen.png"))}; });
    page.importPictures();
    // The drop and the second choice wait; the import that is running is not counted.
    EXPECT_EQ(page.imports().waiting(), 2);
    EXPECT_TRUE(page.importButton()->isEnabled());
    EXPECT_TRUE(library().assets().isEmpty());

    // One permit for each local file: First.png, Notes.txt, Dropped.png and Chosen.png. The web
    // address is never read, so it needs none.
    allowed.release(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines.size() == 3; }, 10000));
    // One line per import, in the order they were asked for. The third had no failures, so its
    // line is empty rather than still naming remote.png.
    EXPECT_EQ(lines, (QStringList{"Could not import: Notes.txt", "Could not import: remote.png", ""}));
    EXPECT_EQ(names(library()), (QStringList{"Chosen", "Dropped", "First"}));
    EXPECT_FALSE(page.imports().isRunning());
}

TEST_F(AssetsPage, OnlyFilesOnThisComputerAreTakenFromADrop) {
    MainWindow& window = startWindow();
    AssetsView& page = showAssets(window);
    QSignalSpy finished(&page, &AssetsView::importFinished);
    ASSERT_TRUE(drop(page, {QUrl(QStringLiteral("https://example.com/pictures/remote.png"))}));
    // No wait is needed: with no local file to read, the import has finished by the time the drop
    // returns. The drop itself is still accepted, and the refusal is told by the last part of the
    // address.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(page.warningLine()->text(), "Could not import: remote.png");
    EXPECT_TRUE(library().assets().isEmpty());
}

TEST_F(AssetsPage, TheMenuHasAddToCanvasOnlyWithAProject) {
    ASSERT_TRUE(library().importFiles({picture(QStringLiteral("Logo.png"))}).addedAll());
    const LibraryAsset asset = library().assets().first();
    const QStringList common = {"Show in Finder", "Rename…", "—", "Move to Trash"};
    EXPECT_EQ(menuTitles(showAssets(startWindow()), asset), common);
    // A document window has a project to add to, which the start window lacks; the rest of the
    // menu is the same in both.
    EXPECT_EQ(menuTitles(showAssets(documentWindow()), asset), QStringList{"Add to Canvas"} + common);
}

TEST_F(AssetsPage, AddToCanvasAddsANamedLayerAsOneStepAndShowsTheDesignPage) {
    ASSERT_TRUE(library().importFiles({picture(QStringLiteral("Logo.png"))}).addedAll());
    MainWindow& window = documentWindow();
    AssetsView& page = showAssets(window);
    page.addToCanvas(*page.assetAt(0));
    // The layer is not there as soon as addToCanvas returns. The change to the design page marks
    // the end of the work, so the project is looked at only after it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.workspace().selection() == SidebarItem::atelier; }, 10000));
    const DMGProject& project = window.editor()->project();
    ASSERT_EQ(project.layers.size(), 1);
    EXPECT_EQ(project.layers.first().name, "Logo");
    EXPECT_EQ(window.editor()->undoActionName(), "Add Image");
    EXPECT_EQ(window.workspace().canvasSelection(), CanvasSelection::layer(project.layers.first().id));
}

TEST_F(AssetsPage, RenameStoresTheNameAsTypedAndAnEmptyNameKeepsTheOld) {
    ASSERT_TRUE(library().importFiles({picture(QStringLiteral("Logo.png"))}).addedAll());
    // No text and a cancelled question both keep "Logo", while two spaces count as a name and are
    // stored untrimmed. That row must stay last, since the rounds before it expect the old name.
    AssetsView& page = showAssets(startWindow());
    const struct {
        std::optional<QString> typed;
        QString stored;
    } cases[] = {{QString(), "Logo"}, {std::nullopt, "Logo"}, {QStringLiteral("  "), "  "}};
    for (const auto& c : cases) {
        page.setAskNewName([&](QWidget*, const QString&) { return c.typed; });
        page.rename(library().assets().first());
        EXPECT_EQ(library().assets().first().name, c.stored);
    }
}

TEST_F(AssetsPage, ShowInFinderRevealsTheLibraryFileAndMoveToTrashRemovesTheTileAtOnce) {
    ASSERT_TRUE(library().importFiles({picture(QStringLiteral("Logo.png"))}).addedAll());
    AssetsView& page = showAssets(startWindow());
    // A copy, with the file's path taken next to it, because both are needed after the library has
    // dropped the asset.
    const LibraryAsset asset = library().assets().first();
    const QString file = library().fileURL(asset);
    page.showInFinder(asset);
    EXPECT_EQ(revealedFiles, QStringList{file});

    page.moveToTrash(asset);
    // Checked without turning the event loop: the record, the tile and the file must be gone when
    // moveToTrash returns.
    EXPECT_TRUE(library().assets().isEmpty());
    EXPECT_TRUE(page.showsEmptyState());
    EXPECT_FALSE(QFile::exists(file));
    page.moveToTrash(asset); // gone already: nothing happens
}

// The menu key opens the menu of the tile the arrow keys reached, wherever the pointer is.
TEST_F(AssetsPage, TheMenuKeyOpensTheCurrentTilesMenu) {
    ASSERT_TRUE(library()
                    .importFiles({picture(QStringLiteral("One.png")), picture(QStringLiteral("Two.png"))})
                    .addedAll());
    AssetsView& page = showAssets(startWindow());
    // Makes the second tile current, while the event below carries the grid's corner as its
    // position. Only a menu that goes by the current tile reveals the right file.
    page.grid()->setCurrentIndex(page.grid()->model()->index(1, 0));
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), page.grid()->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(page.grid(), &key);
    QMenu* menu = nullptr;
    // The page opens the menu itself and hands back no pointer, so the test looks for a visible
    // menu among the top-level windows, where popups are found.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<QMenu*>(widget); shown && shown->isVisible())
            menu = shown;
    ASSERT_TRUE(menu);
    for (QAction* action : menu->actions())
        if (action->text() == "Show in Finder")
            action->trigger();
    menu->close();
    EXPECT_EQ(revealedFiles, QStringList{library().fileURL(*page.assetAt(1))});
}

// On a full disk the picture keeps its name and its place in the library, and the page says why.
TEST_F(AssetsPage, ARenameOrRemovalThatCannotBeSavedChangesNothingAndIsSaid) {
    ASSERT_TRUE(library().importFiles({picture(QStringLiteral("Logo.png"))}).addedAll());
    AssetsView& page = showAssets(startWindow());
    const LibraryAsset asset = library().assets().first();
    page.setAskNewName([](QWidget*, const QString&) { return QStringLiteral("Brand"); });
    QString renaming, removing;
    {
        // Writes fail only until this block ends. The import came before it so that the picture
        // was stored, and each message is copied at once because the second replaces the first.
        test::WritesFail full;
        page.rename(asset);
        renaming = page.warningLine()->text();
        page.moveToTrash(asset);
        removing = page.warningLine()->text();
    }
    // Only the start is compared; the rest of the message is left open.
    EXPECT_TRUE(renaming.startsWith("Could not rename “Logo”. “index.json” could not be saved"))
        << renaming.toStdString();
    EXPECT_TRUE(removing.startsWith("Could not move “Logo” to the Trash. “index.json” could not be saved"))
        << removing.toStdString();
    // Compares the whole record, so neither the new name nor the removal may linger in memory
    // after the failed save. The file must still be there too, or the record would point at
    // nothing.
    EXPECT_EQ(library().assets(), QList<LibraryAsset>{asset});
    EXPECT_TRUE(QFile::exists(library().fileURL(asset)));
    EXPECT_FALSE(page.showsEmptyState());
}

} // namespace
} // namespace vantle
