/*
 * Drives the Home page through its own widgets and checks what becomes of the window, the stored
 * recents and the open documents. Recent projects are real packages on disk plus a list of their
 * paths in the user defaults, so they have to be written before the page is made and its refresh
 * awaited. Clicks and menu actions then act on that page, and their effects are read from the
 * workspace, the defaults or the values the fixture records. The last test needs no window: it
 * checks how the card grid replaces a card that is still handling its own click.
 */
#include "Features/Home/HomeView.h"

#include "Application/AppFixture.h"
#include "Components/ActionTile.h"
#include "Components/AdaptiveCardGrid.h"
#include "Components/ExportStatusBadge.h"
#include "Components/ProjectPreviewPicture.h"
#include "DesignSystem/DSLabel.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Home/RecentProjectCard.h"
#include "Features/Projects/RecentProjectsView.h"
#include "Persistence/ProjectDocument.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// The defaults key that a click on a tile sets to true. Tests put it to false first, so that a
// change, or its absence, can be seen.
const QString kLaunched = QStringLiteral("hasLaunchedBefore");

struct HomePage : ::testing::Test, AppFixture {
    QTemporaryDir folder;

    // Packages named "Project 1" … "Project n", noted as recent with the first one most recent.
    QStringList makeRecents(int count) {
        QStringList paths;
        for (int number = 1; number <= count; ++number) {
            const QString path = folder.filePath(QStringLiteral("Project %1.vantle").arg(number));
            // The picture function returns a null image, so the packages hold no preview; the
            // check for the card's placeholder relies on this.
            ProjectDocument::save(named(QStringLiteral("Project %1").arg(number)), path,
                                  [](const DMGProject&) { return QImage(); });
            paths.append(path);
        }
        // Written for a count of 0 too: the empty list then replaces whatever was stored before.
        platform::UserDefaults::standard().setValue(QStringLiteral("recentProjectPaths"), paths);
        return paths;
    }

    // The window's Home page, made anew, once its refresh has landed.
    HomeView* home(MainWindow& window) {
        // Passing through Help makes the page anew even if the window was at Home already, so it
        // reads the recents as they are now. A page pointer from before this call should not be
        // used after it.
        window.workspace().setSelection(SidebarItem::help);
        window.workspace().setSelection(SidebarItem::home);
        auto* page = qobject_cast<HomeView*>(window.page());
        // A fatal assertion cannot stand in a function that returns a value, so another kind of
        // page comes back as null and the caller's ASSERT_TRUE ends the test.
        if (page) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !app.services().recents().isRefreshing(); }, 10000));
        }
        return page;
    }
};

QStringList names(const QList<RecentProjectCard*>& cards) {
    // Keeps the order of the cards, so comparing the result checks their order as well as which
    // ones are there.
    QStringList names;
    for (const RecentProjectCard* card : cards)
        names.append(card->summary().name);
    return names;
}

TEST_F(HomePage, ShowsAtMostTheFirstEightRecentProjectsAndShowAllOnlyWithSome) {
    // The counts sit at the edges: none, exactly the limit, and one more. With 9 packages min(9,
    // 8) gives 8, so "Project 1" to "Project 8" are expected and "Project 9" must be missing.
    for (const int count : {0, 8, 9}) {
        SCOPED_TRACE(count);
        makeRecents(count);
        MainWindow& window = startWindow();
        HomeView* page = home(window);
        ASSERT_TRUE(page);
        QStringList expected;
        for (int number = 1; number <= std::min(count, 8); ++number)
            expected.append(QStringLiteral("Project %1").arg(number));
        EXPECT_EQ(names(page->cards()), expected);
        // isVisibleTo asks whether the widget would show if the page did, so the result does not
        // depend on the window being on screen.
        EXPECT_EQ(page->showAllButton()->isVisibleTo(page), count > 0);
        EXPECT_EQ(page->emptyText()->isVisibleTo(page), count == 0);
        if (count > 0) {
            // Never exported, no preview, edited just now.
            const RecentProjectCard* card = page->cards().first();
            EXPECT_TRUE(card->picture()->showsPlaceholder());
            EXPECT_EQ(card->dateLabel()->fullText(), QStringLiteral("now"));
            EXPECT_EQ(card->badge()->accessibleName(), QStringLiteral("Not exported"));
        }
    }

    // The page is the one left by the round with 9 projects, so "Show All" is there to be clicked.
    QTest::mouseClick(qobject_cast<HomeView*>(startWindow().page())->showAllButton(), Qt::LeftButton);
    EXPECT_EQ(startWindow().workspace().selection(), SidebarItem::recent);
    EXPECT_TRUE(qobject_cast<RecentProjectsView*>(startWindow().page()));
}

TEST_F(HomePage, AnAppFromTheDropZoneIsHandedToQuickCreateBeforeThePageChanges) {
    // An empty folder is enough: with its .app ending the drop zone takes it, while "Documents" in
    // the next test is refused.
    QDir(folder.path()).mkpath(QStringLiteral("Demo.app"));
    const QString app = folder.filePath(QStringLiteral("Demo.app"));
    platform::UserDefaults::standard().setValue(kLaunched, false);
    MainWindow& window = startWindow();
    HomeView* page = home(window);
    ASSERT_TRUE(page);

    std::optional<QString> pendingWhenShown;
    // Reads the pending app while the change of selection is being announced. Had the page changed
    // first and the app been handed over after, this would hold no value, though a look once
    // choose() has returned would find the app.
    QObject::connect(&window.workspace(), &WorkspaceState::selectionChanged, &window, [&] {
        if (window.workspace().selection() == SidebarItem::quickCreate)
            pendingWhenShown = window.workspace().pendingQuickCreateApp();
    });
    // Stands in for the file dialog, which would otherwise wait for a user.
    page->dropZone()->setChooser([&](QWidget*) { return std::optional(app); });
    page->dropZone()->choose();

    EXPECT_EQ(pendingWhenShown, app);
    EXPECT_EQ(window.workspace().selection(), SidebarItem::quickCreate);
    // Handing over an app does not note the launch; the tiles do that, as the tile test checks.
    EXPECT_FALSE(platform::UserDefaults::standard().boolValue(kLaunched));
}

// A folder chosen with "Choose App…" that is no app: the page says so and stays, nothing handed over.
TEST_F(HomePage, AChosenFolderThatIsNoAppIsRefusedOnThePage) {
    QDir(folder.path()).mkpath(QStringLiteral("Documents"));
    MainWindow& window = startWindow();
    HomeView* page = home(window);
    ASSERT_TRUE(page);
    page->dropZone()->setChooser(
        [&](QWidget*) { return std::optional(folder.filePath(QStringLiteral("Documents"))); });
    page->dropZone()->choose();

    EXPECT_EQ(window.workspace().selection(), SidebarItem::home);
    EXPECT_FALSE(window.workspace().pendingQuickCreateApp().has_value());
    EXPECT_TRUE(page->dropZone()->refusal()->isVisibleTo(page));
    EXPECT_EQ(page->dropZone()->refusal()->text(),
              QStringLiteral("“Documents” is not a Mac application. Choose a file that ends in .app."));
}

TEST_F(HomePage, TheTilesNoteTheLaunchAndStartANewProjectQuickCreateOrTheOpenDialog) {
    platform::UserDefaults::standard().setValue(kLaunched, false);
    MainWindow& window = startWindow();
    HomeView* page = home(window);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->tiles().size(), 3);
    EXPECT_EQ(page->tiles()[0]->accessibleName(), QStringLiteral("New Project"));

    QTest::mouseClick(page->tiles()[0], Qt::LeftButton);
    EXPECT_TRUE(platform::UserDefaults::standard().boolValue(kLaunched));
    ASSERT_EQ(app.documents().windows().size(), 1);
    EXPECT_EQ(app.documents().windows().first()->workspace().selection(), SidebarItem::atelier);

    chosenProject = std::nullopt; // the open dialog is cancelled
    // The click on "New Project" left one document window, so a count that is still 1 shows that
    // cancelling opened nothing.
    QTest::mouseClick(page->tiles()[2], Qt::LeftButton);
    EXPECT_EQ(app.documents().windows().size(), 1);

    // The first tile has already set the flag; without this reset the check below would pass
    // whatever the Quick Create tile did. That tile comes last because it takes the window away
    // from Home.
    platform::UserDefaults::standard().setValue(kLaunched, false);
    QTest::mouseClick(page->tiles()[1], Qt::LeftButton);
    EXPECT_TRUE(platform::UserDefaults::standard().boolValue(kLaunched));
    EXPECT_EQ(window.workspace().selection(), SidebarItem::quickCreate);
    EXPECT_FALSE(window.workspace().pendingQuickCreateApp().has_value());
}

TEST_F(HomePage, ACardOpensShowsInTheFileManagerAndLeavesTheRecents) {
    const QStringList paths = makeRecents(2);
    MainWindow& window = startWindow();
    HomeView* page = home(window);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->cards().size(), 2);

    // Made without a parent, so the test owns the menu. Its actions are triggered directly and the
    // menu is never shown.
    std::unique_ptr<QMenu> menu(page->cards()[1]->makeContextMenu(nullptr));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Open"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Show in Finder"));
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Remove from Recents"));
    actions[1]->trigger();
    EXPECT_EQ(revealedFiles, QStringList{QFileInfo(paths[1]).absoluteFilePath()});

    actions[3]->trigger();
    // The card goes only once the refreshed recents have landed, so the test turns the event loop
    // until one is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->cards().size() == 1; }, 10000));
    EXPECT_EQ(names(page->cards()), QStringList{"Project 1"});

    QTest::mouseClick(page->cards()[0], Qt::LeftButton);
    // The window holding the Home page is not counted among the document windows, so the opened
    // project makes exactly one.
    ASSERT_EQ(app.documents().windows().size(), 1);
    EXPECT_EQ(app.documents().windows().first()->document()->filePath(),
              QFileInfo(paths[0]).absoluteFilePath());

    // Removing the last one leaves the empty text and takes "Show All" away.
    std::unique_ptr<QMenu> last(page->cards()[0]->makeContextMenu(nullptr));
    last->actions()[3]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->cards().isEmpty(); }, 10000));
    EXPECT_TRUE(page->emptyText()->isVisibleTo(page));
    EXPECT_FALSE(page->showAllButton()->isVisibleTo(page));
}

// Opening a recent project refreshes the list from inside the card's click: the card must
// live until its handler has returned.
TEST(AdaptiveCardGrid, ACardReplacedFromItsOwnClickLivesUntilTheEventLoop) {
    AdaptiveCardGrid grid(100, 8);
    auto* card = new QPushButton(QStringLiteral("Open"));
    grid.setCards({card});
    // Turns null when the button is deleted, which tells a card that is merely hidden from one
    // that is gone.
    QPointer<QPushButton> watched(card);
    bool aliveAfterReplacing = false;
    QObject::connect(card, &QPushButton::clicked, &grid, [&] {
        grid.setCards({new QPushButton(QStringLiteral("Next"))});
        // Evaluated inside the click handler: the old card must be out of sight already but not
        // yet deleted. The flag starts false, so a handler that never ran fails the test too.
        aliveAfterReplacing = !watched.isNull() && watched->isHidden();
    });
    card->click();
    EXPECT_TRUE(aliveAfterReplacing);
    // No event loop runs here, so the postponed deletion is delivered by hand; only then may the
    // old card be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(grid.cards().size(), 1);
}

} // namespace
} // namespace vantle
