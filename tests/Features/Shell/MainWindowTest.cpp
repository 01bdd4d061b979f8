/*
 * Tests the application's main window through the parts a user or a screen reader meets: page,
 * sidebar, mode tabs, toolbar action, menus, status bar and setup sheet. Tests on the shared
 * fixture take a start window or a document window from it, change the workspace state or act on a
 * control, and then read the other parts back to see that they followed. The window's workspace is
 * the state those parts share, so most checks compare it with what is shown. Sidebar slides and
 * builds finish later than the call that starts them, so tests that depend on their end wait for
 * it with the event loop running.
 */
#include "Features/Shell/MainWindow.h"

#include "Application/AppFixture.h"
#include "Components/BuildResultPanel.h"
#include "DesignSystem/DSButton.h"
#include "Features/CreativeAtelier/CreativeAtelierView.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Export/ExportCenterView.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "Features/Help/HelpView.h"
#include "Features/Home/HomeView.h"
#include "Features/Library/PresetsView.h"
#include "Features/Setup/SetupWizard.h"
#include "Features/Shell/ModeTabs.h"
#include "Features/Shell/NoProjectView.h"
#include "Features/Shell/PagePlaceholder.h"
#include "Features/Shell/SettingsWindow.h"
#include "Features/Shell/SetupSheet.h"
#include "Features/Shell/SidebarView.h"
#include "Features/Shell/StatusBar.h"
#include "Features/Shell/WindowMenus.h"
#include "Features/Signing/NotarySetupSheet.h"
#include "Features/Templates/TemplatesView.h"
#include "Features/Validation/ValidationView.h"
#include "Platform/UserDefaults.h"
#include "Services/Updates/AppUpdater.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// Joins googletest's fixture with the application fixture, so a test body can reach the
// application, its windows and the replaceable build directly as members.
struct MainWindowTest : ::testing::Test, AppFixture {
    // The start window, shown with the setup sheet a first start presents.
    MainWindow& startWindowWithSetup() {
        // The flag has to be cleared before presentSetupIfNeeded() is called, because a completed
        // setup is not presented again.
        platform::UserDefaults::standard().setValue(QStringLiteral("setupAssistantCompleted"), false);
        MainWindow& window = startWindow();
        window.show();
        window.presentSetupIfNeeded();
        return window;
    }
};

// Names the page from the class of its widget, trying one cast after another; a null page fails
// them all. A PagePlaceholder stands for several pages, so it is asked which item it shows. A page
// not listed here, such as the canvas of the design page, gives an empty string, so tests of that
// page cast to its class instead.
QString pageTitle(const MainWindow& window) {
    if (auto* placeholder = qobject_cast<PagePlaceholder*>(window.page()))
        return title(placeholder->item());
    if (qobject_cast<ExportCenterView*>(window.page()))
        return title(SidebarItem::export_);
    if (qobject_cast<ValidationView*>(window.page()))
        return title(SidebarItem::validation);
    if (qobject_cast<TemplatesView*>(window.page()))
        return title(SidebarItem::templates);
    if (qobject_cast<HomeView*>(window.page()))
        return title(SidebarItem::home);
    if (qobject_cast<PresetsView*>(window.page()))
        return title(SidebarItem::presets);
    if (qobject_cast<HelpView*>(window.page()))
        return title(SidebarItem::help);
    return qobject_cast<NoProjectView*>(window.page()) ? QStringLiteral("no project") : QString();
}

// isHidden() reports whether the sidebar itself was hidden, whereas isVisible() would also be
// false while its window is not on screen. Many tests never show their window and still need a
// true answer here.
bool sidebarShown(const MainWindow& window) {
    return !window.sidebar().isHidden();
}

// A shown window slides its sidebar out; true once it is hidden.
bool sidebarHides(const MainWindow& window) {
    // Returns at once if the sidebar is already hidden, and otherwise runs the event loop for up
    // to 5 seconds so that a slide can finish. False means that it was still shown when the time
    // ran out.
    return QTest::qWaitFor([&] { return !sidebarShown(window); }, 5000);
}

TEST_F(MainWindowTest, StartWindowOpensOnHomeWithTheSidebarAndNoToolbar) {
    MainWindow& window = startWindow();
    // The window is shown so that its layout runs; the width checked at the end of this test means
    // nothing before that.
    window.show();
    EXPECT_EQ(window.workspace().selection(), SidebarItem::home);
    EXPECT_EQ(pageTitle(window), QStringLiteral("Home"));
    EXPECT_TRUE(sidebarShown(window));
    // A start window has neither mode tabs nor a preview action, so both accessors return null and
    // callers must check before they use them.
    EXPECT_EQ(window.modeTabs(), nullptr);
    EXPECT_EQ(window.previewInFinderAction(), nullptr);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantle"));
    EXPECT_EQ(window.sidebar().width(), MainWindow::kSidebarWidth);
}

TEST_F(MainWindowTest, DocumentWindowOpensOnTheDesignPageWithTheSidebarHidden) {
    MainWindow& window = documentWindow();
    EXPECT_EQ(window.workspace().selection(), SidebarItem::atelier);
    EXPECT_EQ(window.workspace().columnVisibility(), ColumnVisibility::detailOnly);
    EXPECT_FALSE(sidebarShown(window));
    ASSERT_NE(window.modeTabs(), nullptr);
    EXPECT_TRUE(window.previewInFinderAction()->isVisible());
    EXPECT_EQ(window.sidebar().projectName(), QStringLiteral("Installer"));
    // Qt replaces "[*]" by its mark for unsaved changes only when it draws the title.
    // windowTitle() returns the raw text, so the marker is part of the expected value, and the
    // title is the document's while the sidebar names the project.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Untitled[*]"));
    EXPECT_EQ(window.size(), QSize(1320, 820));
}

TEST_F(MainWindowTest, TheDesignPageIsTheCanvasAndOffersItsLayerCommandsWhileALayerIsSelected) {
    MainWindow& window = documentWindow();
    ASSERT_NE(qobject_cast<CreativeAtelierView*>(window.page()), nullptr);
    EXPECT_TRUE(window.menuContext().canvasPresent);
    EXPECT_FALSE(window.menuContext().layerSelected);

    // The id is freshly made and belongs to no layer of the project, so this shows that
    // layerSelected follows the canvas selection alone and does not look the layer up.
    const QUuid layer = QUuid::createUuid();
    window.workspace().setCanvasSelection(CanvasSelection::layer(layer));
    EXPECT_TRUE(window.menuContext().layerSelected);

    // Leaving the design page takes the canvas away, and the menu context has to notice without
    // being told separately.
    window.workspace().setSelection(SidebarItem::signing);
    EXPECT_FALSE(window.menuContext().canvasPresent);
}

TEST_F(MainWindowTest, StartWindowShowsThePlaceholderForPagesThatNeedAProject) {
    MainWindow& window = startWindow();
    window.workspace().setSelection(SidebarItem::atelier);
    EXPECT_TRUE(qobject_cast<NoProjectView*>(window.page()));
    EXPECT_TRUE(sidebarShown(window));
    // Help needs no project, so the real page replaces the placeholder; going on to Export must
    // bring the placeholder back.
    window.workspace().setSelection(SidebarItem::help);
    EXPECT_EQ(pageTitle(window), title(SidebarItem::help));
    window.workspace().setSelection(SidebarItem::export_);
    EXPECT_TRUE(qobject_cast<NoProjectView*>(window.page()));
}

TEST_F(MainWindowTest, PlaceholderAsksTheApplicationForANewProjectAndLeavesTheWindowAsItIs) {
    MainWindow& window = startWindow();
    window.workspace().setSelection(SidebarItem::atelier);
    auto* placeholder = qobject_cast<NoProjectView*>(window.page());
    ASSERT_TRUE(placeholder);
    // Emitting the signal takes the place of the user's request, so the test covers the path from
    // the page to the application's documents. The start window must stay on its placeholder, as
    // the project belongs to another window.
    Q_EMIT placeholder->newProjectRequested();
    EXPECT_EQ(app.documents().windows().size(), 1);
    EXPECT_TRUE(qobject_cast<NoProjectView*>(window.page()));
}

TEST_F(MainWindowTest, LeavingTheDesignPageRestoresTheSidebarAsItWasBeforeEntering) {
    struct Case {
        const char* name;
        bool hiddenBeforeEntering;
        bool shownOnTheDesignPage;
        bool shownAfterLeaving;
    };
    // The second row is the surprising one: a sidebar hidden on Home before the design page was
    // entered is shown after leaving it, not hidden again.
    const Case cases[] = {
        {"shown before", false, false, true},
        {"hidden before: all columns after", true, false, true},
        {"shown by the user on the design page: the remembered one", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow& window = documentWindow();
        // A document window opens on the design page with its sidebar hidden, so the test first
        // goes Home to reach a state from before entering, with the sidebar shown.
        window.workspace().setSelection(SidebarItem::home);
        EXPECT_TRUE(sidebarShown(window));
        // The toggle works on whatever is shown now: here it hides the sidebar on Home, while the
        // same command further down shows it on the design page.
        if (c.hiddenBeforeEntering)
            window.perform(MenuCommand::toggleSidebar);
        window.workspace().setSelection(SidebarItem::atelier);
        // The wait covers a sidebar that hides with a delay; in the second case it is hidden
        // already and the wait ends at once.
        EXPECT_TRUE(sidebarHides(window));
        if (c.shownOnTheDesignPage)
            window.perform(MenuCommand::toggleSidebar);
        window.workspace().setSelection(SidebarItem::validation);
        EXPECT_EQ(sidebarShown(window), c.shownAfterLeaving);
    }
}

// On screen the sidebar slides: it stays while it narrows, is hidden at the end, and comes back
// at the width it had, also when turned round halfway.
TEST_F(MainWindowTest, OnScreenTheSidebarSlidesAndComesBackAtItsWidth) {
    // Home is chosen before the window is shown, so the sidebar is in place when the first slide
    // starts. Waiting for exposure matters because the sidebar slides only in a window that is on
    // screen.
    MainWindow& window = documentWindow();
    window.workspace().setSelection(SidebarItem::home);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // While it slides the column's bounds follow its width; they are its own again at the end.
    const auto slideEnded = [&] {
        // Waiting for the bounds works in both directions. Waiting for the sidebar to be shown
        // would not, because it counts as shown from the first moment of sliding in, long before
        // it has its full width.
        return QTest::qWaitFor(
            [&] {
                return window.sidebar().minimumWidth() == MainWindow::kSidebarMinimumWidth &&
                       window.sidebar().maximumWidth() == MainWindow::kSidebarMaximumWidth;
            },
            5000);
    };
    // Out and straight back in: the slide ends where it began.
    window.perform(MenuCommand::toggleSidebar);
    // No events run between the two toggles, so the second one meets a slide that has not moved
    // yet.
    window.perform(MenuCommand::toggleSidebar);
    ASSERT_TRUE(slideEnded());
    EXPECT_EQ(window.sidebar().width(), MainWindow::kSidebarWidth);
    auto* split = qobject_cast<QSplitter*>(window.sidebar().parentWidget());
    ASSERT_TRUE(split);
    // Sets the width as a drag of the divider would. The splitter may adjust the sizes it is given
    // to the column's bounds and its handle, so the next line makes sure that 250 was really taken
    // before later checks rely on it.
    split->setSizes({250, split->width() - 250});
    ASSERT_EQ(window.sidebar().width(), 250);

    window.workspace().setSelection(SidebarItem::atelier);
    // Read before any event is processed: a sidebar that was hidden at once, without sliding,
    // would fail here.
    EXPECT_TRUE(sidebarShown(window)) << "still sliding";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sidebarShown(window); }, 5000));

    window.workspace().setSelection(SidebarItem::home);
    EXPECT_TRUE(sidebarShown(window));
    ASSERT_TRUE(slideEnded());
    EXPECT_EQ(window.sidebar().width(), 250);

    // Turned round while sliding out: back at its width.
    window.perform(MenuCommand::toggleSidebar);
    // qWait() keeps the event loop running while it waits, so the slide moves on and the next
    // toggle meets a width between the two ends. The width to come back to must be the 250 from
    // before the slide, not the width at the moment of turning.
    QTest::qWait(60);
    window.perform(MenuCommand::toggleSidebar);
    ASSERT_TRUE(slideEnded());
    EXPECT_TRUE(sidebarShown(window));
    EXPECT_EQ(window.sidebar().width(), 250);
}

TEST_F(MainWindowTest, ChoosingSettingsOpensTheSettingsWindowAndKeepsThePage) {
    MainWindow& window = documentWindow();
    window.workspace().setSelection(SidebarItem::templates);
    // Settings is an entry of the sidebar but not a page: the request opens a separate window, and
    // both the workspace and the sidebar's marked row must stay on Templates.
    Q_EMIT window.sidebar().selectionRequested(SidebarItem::settings);
    EXPECT_TRUE(app.settingsWindow().isVisible());
    EXPECT_EQ(window.workspace().selection(), SidebarItem::templates);
    EXPECT_EQ(window.sidebar().selection(), SidebarItem::templates);
    EXPECT_EQ(pageTitle(window), title(SidebarItem::templates));

    // From the design page with the sidebar shown by the user, the sidebar hides again.
    window.workspace().setSelection(SidebarItem::atelier);
    window.perform(MenuCommand::toggleSidebar);
    ASSERT_TRUE(sidebarShown(window));
    // This time the workspace is asked directly and not through the sidebar's signal, and the page
    // is kept in the same way. Going Home afterwards shows that the detour did not lose the
    // remembered sidebar state.
    window.workspace().setSelection(SidebarItem::settings);
    EXPECT_EQ(window.workspace().selection(), SidebarItem::atelier);
    EXPECT_TRUE(sidebarHides(window));
    window.workspace().setSelection(SidebarItem::home);
    EXPECT_TRUE(sidebarShown(window));
}

TEST_F(MainWindowTest, SidebarAndModeTabsRouteBothWays) {
    MainWindow& window = documentWindow();
    // Button ids follow the order of the segments from 0, so 3 is the last of the four modes,
    // Validate, and 1 is Export.
    QAbstractButton* validate = window.modeTabs()->segments()->button(3);
    validate->click();
    EXPECT_EQ(window.workspace().selection(), SidebarItem::validation);
    EXPECT_EQ(window.sidebar().selection(), SidebarItem::validation);
    EXPECT_EQ(pageTitle(window), title(SidebarItem::validation));

    window.sidebar().show();
    QTreeWidget* list = window.sidebar().list();
    // Pages are child rows below the section rows, so the search has to be recursive. Exactly one
    // match is required, since a section with the same title would make the choice below
    // ambiguous.
    const QList<QTreeWidgetItem*> rows =
        list->findItems(title(SidebarItem::export_), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(rows.size(), 1);
    // Making the row current sends the list's own change signals, so the choice travels from the
    // list to the workspace and from there to the mode tabs.
    list->setCurrentItem(rows.front());
    EXPECT_EQ(window.workspace().selection(), SidebarItem::export_);
    EXPECT_EQ(window.modeTabs()->shownMode(), SidebarItem::export_);

    // A page outside the four modes shows the Design segment.
    window.workspace().setSelection(SidebarItem::backgrounds);
    EXPECT_EQ(window.modeTabs()->shownMode(), SidebarItem::atelier);
}

// A screen reader checks a segment with its "Toggle" action, which clicks nothing.
TEST_F(MainWindowTest, AModeTabsAccessibleToggleShowsItsPage) {
    MainWindow& window = documentWindow();
    window.show();
    // The action is run through the accessibility interface on purpose: it changes the checked
    // state without a click, so a page change wired only to clicks would fail this test.
    QAccessibleInterface* exportTab =
        QAccessible::queryAccessibleInterface(window.modeTabs()->segments()->button(1));
    ASSERT_TRUE(exportTab && exportTab->actionInterface());
    exportTab->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(window.workspace().selection(), SidebarItem::export_);
    EXPECT_EQ(pageTitle(window), title(SidebarItem::export_));
}

// A screen reader, and the end-to-end tests, find a control by its name: every button a person can
// reach has one, in a full window and in the narrowest one.
TEST_F(MainWindowTest, EveryShownButtonHasAnAccessibleName) {
    MainWindow& document = documentWindow(named(QStringLiteral("Installer")));
    for (QWidget* window : {static_cast<QWidget*>(&startWindow()), static_cast<QWidget*>(&document)}) {
        window->show();
        // A resize never goes below the window's minimum size, so 0 asks for the narrowest window
        // possible.
        for (int width : {1320, 0}) {
            window->resize(width, 700);
            // The loop variable is a copy, so it can take the real width, which makes a failure
            // message name that width and not 0.
            width = window->width();
            // Lets the layout react to the new size before the buttons are looked at, as the set
            // of shown buttons may differ with the width.
            QCoreApplication::processEvents();
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                // Skips buttons that are hidden themselves or sit in a hidden parent, such as
                // those in a hidden sidebar.
                if (!button->isVisibleTo(window))
                    continue;
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
                ASSERT_TRUE(accessible);
                // Qt takes a button's name from its text if no accessible name is set, so the
                // buttons at risk are those that show only an icon.
                EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
                    << button->metaObject()->className() << " " << button->objectName().toStdString()
                    << " at " << width << " in " << window->windowTitle().toStdString();
            }
        }
    }
}

TEST_F(MainWindowTest, ClearingTheSidebarsSelectionKeepsTheCurrentPage) {
    MainWindow& window = startWindow();
    window.show();
    window.workspace().setSelection(SidebarItem::presets);
    QTreeWidget* list = window.sidebar().list();
    // A Ctrl-click on the selected row would leave nothing selected.
    QTreeWidgetItem* selected = list->selectedItems().value(0);
    ASSERT_TRUE(selected);
    // Item views receive their mouse events on the viewport, and visualItemRect() is in viewport
    // coordinates, so the click has to go there. The window was shown earlier so that the row has
    // a place.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(selected).center());
    EXPECT_EQ(list->selectedItems().value(0), selected);
    // The same rule is checked for a selection cleared by code and not by mouse: the list selects
    // the row again and the page does not change.
    list->clearSelection();
    EXPECT_EQ(list->selectedItems().value(0), selected);
    EXPECT_EQ(window.workspace().selection(), SidebarItem::presets);
    EXPECT_EQ(pageTitle(window), title(SidebarItem::presets));
}

// The sidebar is built alone here, without a window or the fixture. The suite has its own name
// because googletest does not allow TEST and TEST_F to share one.
TEST(MainWindow, SidebarListsFiveSectionsWithTheirRowsAndContextMenus) {
    SidebarView sidebar;
    QTreeWidget* list = sidebar.list();
    ASSERT_EQ(list->topLevelItemCount(), 5);
    const int rows[] = {3, 2, 3, 3, 2};
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(list->topLevelItem(s)->childCount(), rows[s]);
    EXPECT_EQ(list->topLevelItem(4)->child(0)->text(0), title(SidebarItem::settings));

    const auto menuTexts = [&](SidebarItem item) {
        // The menu is made without a parent, so the pointer here owns it and deletes it when the
        // lambda returns; only the copied texts leave.
        std::unique_ptr<QMenu> menu(sidebar.contextMenu(item, nullptr));
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    EXPECT_EQ(menuTexts(SidebarItem::quickCreate),
              QStringList(
                  {QStringLiteral("Open Quick Create"), QStringLiteral("-"), QStringLiteral("New Project")}));
    // Help offers nothing but opening its page, while Quick Create adds a separator and a command
    // of its own.
    EXPECT_EQ(menuTexts(SidebarItem::help), QStringList({QStringLiteral("Open Help")}));
}

TEST_F(MainWindowTest, StatusBarFollowsTheProjectAndTheWindowsMessage) {
    MainWindow& start = startWindow();
    EXPECT_EQ(start.statusBarView().factsText(), QStringLiteral("No project open"));
    EXPECT_EQ(start.statusBarView().statusText(), QStringLiteral("Ready"));
    // The project name is optional: without a project there is no value at all, which differs from
    // a project whose name is empty.
    EXPECT_FALSE(start.sidebar().projectName());

    MainWindow& window = documentWindow();
    EXPECT_EQ(window.statusBarView().factsText(), QStringLiteral("No app 640 × 400 pt 0 layers"));
    window.editor()->change(QStringLiteral("Resize"), [](DMGProject& project) {
        // The fraction shows how the size is written: 800.9 appears as 800, so it is cut off and
        // not rounded to 801. The untouched height stays 400.
        project.window.width = 800.9;
        project.name = QStringLiteral("Renamed");
    });
    EXPECT_EQ(window.statusBarView().factsText(), QStringLiteral("No app 800 × 400 pt 0 layers"));
    EXPECT_EQ(window.sidebar().projectName(), QStringLiteral("Renamed"));
    // The tags in the message must come back unchanged, so text that looks like markup is kept as
    // plain characters.
    window.workspace().setStatusMessage(QStringLiteral("<b>Saved</b>"));
    EXPECT_EQ(window.statusBarView().statusText(), QStringLiteral("<b>Saved</b>"));
}

// The bar's message tells what just happened, and gives way as the window moves on: an edit,
// another page, or "Done" after a build, which must not bring an older message back.
TEST_F(MainWindowTest, TheStatusBarsMessageGivesWayWhenTheWindowMovesOn) {
    const QString message = QStringLiteral("\u201Cnotes.txt\u201D could not be read as a picture.");
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> moveOn;
    };
    // Each case brings its own way of moving on as a function, so the loop below can make the same
    // checks before and after it. The name goes into the failure message.
    const Case cases[] = {
        {"an edit",
         [](MainWindow& window) {
             window.editor()->change(QStringLiteral("Resize Window"),
                                     [](DMGProject& project) { project.window.width = 700; });
         }},
        {"another page", [](MainWindow& window) { window.workspace().setSelection(SidebarItem::export_); }},
        {"Done after a build",
         [&message](MainWindow& window) {
             window.workspace().setSelection(SidebarItem::export_);
             test::ScriptedBuild build({}, test::ScriptedBuild::Ending::succeed);
             build.allowAll();
             // ASSERT macros return from the function they stand in, here the lambda. It must
             // therefore return nothing, and a failure inside it does not stop the checks that
             // follow in the loop.
             ASSERT_TRUE(window.workspace().startBuild([&] {
                 return std::make_shared<ExportSession>(BuildRequest{}, ExportSession::Purpose::export_,
                                                        nullptr, build.function());
             }));
             auto* page = qobject_cast<ExportCenterView*>(window.page());
             ASSERT_NE(page, nullptr);
             // The build ends outside this thread's control, so the test waits until the page has
             // swapped its progress panel for the result panel; the status text and the panel's
             // signal below depend on that.
             ASSERT_TRUE(test::waitUntil(
                 [&] { return qobject_cast<BuildResultPanel*>(page->buildPanel()) != nullptr; }));
             EXPECT_TRUE(window.statusBarView().statusText().startsWith(QStringLiteral("Exported")));
             // Said after the build ended: the bar shows it in front of the build's line.
             window.workspace().setStatusMessage(message);
             EXPECT_EQ(window.statusBarView().statusText(), message);
             // Done clears the build's line and the message said after it together, which is why
             // the loop can expect "Ready" here as well.
             Q_EMIT qobject_cast<BuildResultPanel*>(page->buildPanel())->doneRequested();
         }},
    };
    for (const Case& c : cases) {
        MainWindow& window = documentWindow();
        window.workspace().setStatusMessage(message);
        EXPECT_EQ(window.statusBarView().statusText(), message) << c.name;
        c.moveOn(window);
        EXPECT_EQ(window.statusBarView().statusText(), QStringLiteral("Ready")) << c.name;
    }
}

// A build without an update address can never check for updates: the item says why wherever a
// person or a screen reader looks, while items that are off only for now say nothing.
TEST_F(MainWindowTest, CheckForUpdatesSaysWhyItCanNeverBeChosen) {
    // The reason depends on how the application was built. An empty one means that updates can be
    // checked for, and the test then has nothing to verify.
    const QString why = app.updater().unavailableReason();
    if (why.isEmpty())
        GTEST_SKIP() << "built with an update address";
    MainWindow& window = startWindow();
    window.menus().refresh();
    QAction* item = window.menus().action(MenuCommand::checkForUpdates);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(item->toolTip(), why);
    EXPECT_EQ(item->statusTip(), why);
    auto* menu = qobject_cast<QMenu*>(item->parent());
    ASSERT_NE(menu, nullptr);
    // QMenu shows no tooltips for its actions unless this is switched on, so without it the reason
    // set above would never appear on hovering.
    EXPECT_TRUE(menu->toolTipsVisible());

    // As a screen reader finds it: a child of its menu.
    QAccessibleInterface* accessibleMenu = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(accessibleMenu, nullptr);
    // The accessible children of a menu stand in the order of its actions, separators included, so
    // the action's index finds the matching child.
    QAccessibleInterface* accessible = accessibleMenu->child(int(menu->actions().indexOf(item)));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Check for Updates…"));
    EXPECT_EQ(accessible->text(QAccessible::Description), why);
    EXPECT_TRUE(accessible->state().disabled);

    // Export is off only because the start window has no project, so it serves as the counterpart:
    // disabled, but without a reason in the status tip or the accessible description.
    QAction* export_ = window.menus().action(MenuCommand::exportDMG);
    EXPECT_FALSE(export_->isEnabled());
    EXPECT_TRUE(export_->statusTip().isEmpty());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(export_)->text(QAccessible::Description).isEmpty());
}

// Every item of the menus still reads and presses for a screen reader as a menu item does.
TEST_F(MainWindowTest, AMenuItemReadsItsTitleAndKeysAndPressesForAScreenReader) {
    // A document window is used because zooming needs a canvas; the item must be enabled for the
    // press below to have an effect.
    MainWindow& window = documentWindow();
    QAction* zoomIn = window.menus().action(MenuCommand::zoomIn);
    auto* menu = qobject_cast<QMenu*>(zoomIn->parent());
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* item =
        QAccessible::queryAccessibleInterface(menu)->child(int(menu->actions().indexOf(zoomIn)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->role(), QAccessible::MenuItem);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Zoom In"));
    EXPECT_EQ(item->text(QAccessible::Accelerator), zoomIn->shortcut().toString());
    EXPECT_EQ(item->parent()->object(), menu);
    EXPECT_FALSE(item->state().disabled);
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // One press brings the zoom to 1.25, a value a double holds exactly, so comparing with
    // EXPECT_EQ is sound here.
    EXPECT_EQ(window.workspace().zoom(), 1.25);

    // A "&" of a title is read as itself.
    QAction* signing = window.menus().action(MenuCommand::modeSigning);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(signing)->text(QAccessible::Name),
              QStringLiteral("Sign & Notarize"));
}

TEST_F(MainWindowTest, PreviewInFinderNeedsAnApp) {
    MainWindow& window = documentWindow();
    EXPECT_FALSE(window.previewInFinderAction()->isEnabled());
    window.editor()->change(QStringLiteral("Choose App"), [](DMGProject& project) {
        // The app is optional in the project, so an empty reference has to be assigned before its
        // path and name can be set through it.
        project.app = AppReference{};
        project.app->path = QStringLiteral("/nonexistent/Gone.app");
        project.app->name = QStringLiteral("Gone");
    });
    // The action is enabled as soon as an app is chosen, although this path does not exist.
    // Whether the app is still there is looked up only when the action is triggered.
    ASSERT_TRUE(window.previewInFinderAction()->isEnabled());
    // The app was moved away since it was chosen: the bar says so and no build starts.
    window.previewInFinderAction()->trigger();
    EXPECT_FALSE(window.workspace().export_());
    EXPECT_EQ(window.workspace().statusMessage(), QStringLiteral("The app could not be found."));
    window.workspace().setSelection(SidebarItem::export_);
    EXPECT_FALSE(window.previewInFinderAction()->isVisible());
}

// The preview is built by the application's build, as every export of the window is, so it too
// lets go of the previews of the file it writes first; the DMG it built opens in the Finder preview.
TEST_F(MainWindowTest, PreviewInFinderBuildsWithTheApplicationsBuildAndOpensItsDMG) {
    QTemporaryDir folder;
    // An empty folder is enough: the preview only has to find something at the app's path, as the
    // build below never reads it.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Demo.app")));
    DMGProject project = named(QStringLiteral("Demo"));
    project.app = AppReference{};
    project.app->path = folder.filePath(QStringLiteral("Demo.app"));
    project.app->name = QStringLiteral("Demo");
    // Written on the build's worker, read once the build has ended.
    QStringList built;
    // Replaces the application's build with one that writes no file: it notes the requested output
    // path and reports it back as the result. It is set before the preview is triggered, so that
    // the session runs it.
    buildDMG = [&built](const BuildRequest& request, BuildEventStream&, const CancellationToken&) {
        built << request.outputURL;
        BuildResult result;
        result.outputURL = request.outputURL;
        return result;
    };
    MainWindow& window = documentWindow(project);
    window.previewInFinderAction()->trigger();
    ASSERT_TRUE(window.workspace().export_());
    EXPECT_EQ(window.workspace().export_()->purpose(), ExportSession::Purpose::finderPreview);
    // The preview opens only after the build has ended, so this wait also makes it correct to read
    // the list filled on the worker.
    ASSERT_TRUE(test::waitUntil([&] { return !finderPreviews.isEmpty(); }));
    ASSERT_EQ(built.size(), 1);
    EXPECT_TRUE(built.first().contains(QStringLiteral("/Vantle Previews/"))) << built.first().toStdString();
    // Both lists hold the same single path, so the file that was built is the one opened, and it
    // was opened once.
    EXPECT_EQ(finderPreviews, built);
    EXPECT_EQ(window.statusBarView().statusText(), QStringLiteral("Opened in Finder"));
}

// While the window's export runs, Preview in Finder is off and starts nothing: the running build
// keeps its panel and Cancel.
TEST_F(MainWindowTest, PreviewInFinderWaitsForTheWindowsRunningBuild) {
    MainWindow& window = documentWindow();
    // An app has to be chosen first. Without one the action would be disabled anyway, and the
    // check during the build would prove nothing.
    window.editor()->change(QStringLiteral("Choose App"), [](DMGProject& project) {
        project.app = AppReference{};
        project.app->path = QStringLiteral("/nonexistent/Gone.app");
        project.app->name = QStringLiteral("Gone");
    });
    test::ScriptedBuild build({}, test::ScriptedBuild::Ending::waitForCancel);
    ASSERT_TRUE(window.workspace().startBuild([&] {
        return std::make_shared<ExportSession>(BuildRequest{}, ExportSession::Purpose::export_, nullptr,
                                               build.function());
    }));
    // Keeps the session itself, so that later lines can tell whether it was replaced by another
    // one and can cancel it at the end.
    const std::shared_ptr<ExportSession> running = window.workspace().export_();
    EXPECT_FALSE(window.previewInFinderAction()->isEnabled());

    // Qt ignores a disabled action, so the window's own guard is reached only with the action
    // forced on: it starts nothing and says why in the bar, in front of the build's line, before it
    // looks for the app.
    const QString buildLine = window.statusBarView().statusText();
    window.previewInFinderAction()->setEnabled(true);
    window.previewInFinderAction()->trigger();
    EXPECT_EQ(window.workspace().export_(), running);
    EXPECT_TRUE(window.workspace().buildRunning());
    EXPECT_EQ(window.statusBarView().statusText(), QStringLiteral("A build is running in this window."));
    // Once the message has had its time, the running build's line is back.
    window.workspace().setStatusMessage(std::nullopt);
    EXPECT_EQ(window.statusBarView().statusText(), buildLine);

    // The scripted build ends only on cancelling, so the test cancels it and waits for its end;
    // otherwise the build would still be running when the test returns. Afterwards the action is
    // enabled again, as the app is still chosen.
    build.allowAll();
    running->cancel();
    ASSERT_TRUE(test::waitUntil([&] { return !window.workspace().buildRunning(); }));
    EXPECT_TRUE(window.previewInFinderAction()->isEnabled());
}

TEST_F(MainWindowTest, SetupWizardIgnoresEscapeAndTheCloseButtonUntilItEnds) {
    MainWindow& window = startWindowWithSetup();
    // A QPointer becomes null if the sheet is deleted, which finish() may lead to, so the check
    // after it accepts both a deleted and a hidden sheet.
    QPointer<SetupSheet> sheet = window.setupSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    // QWidget::close() returns false when the widget refuses the close event, so this checks the
    // refusal itself as well as the visible result.
    EXPECT_FALSE(sheet->close());
    EXPECT_TRUE(sheet->isVisible());

    sheet->finish(SetupSheet::Exit::newProject);
    EXPECT_FALSE(sheet && sheet->isVisible());
    EXPECT_EQ(app.documents().windows().size(), 1);
    EXPECT_TRUE(platform::UserDefaults::standard().boolValue(QStringLiteral("setupAssistantCompleted")));
    EXPECT_TRUE(platform::UserDefaults::standard().boolValue(QStringLiteral("hasLaunchedBefore")));

    // A document window never presents it.
    platform::UserDefaults::standard().setValue(QStringLiteral("setupAssistantCompleted"), false);
    MainWindow& document = documentWindow();
    document.presentSetupIfNeeded();
    EXPECT_FALSE(document.setupSheet());
    EXPECT_TRUE(window.setupSheet()); // the start window heard of the reset
    window.setupSheet()->finish(SetupSheet::Exit::close);
}

// The wizard knows nothing of the Signing page: the shell hands it the page's credentials sheet.
TEST_F(MainWindowTest, TheSetupWizardOpensTheSigningPagesCredentialsSheet) {
    MainWindow& window = startWindowWithSetup();
    QPointer<SetupSheet> sheet = window.setupSheet();
    ASSERT_TRUE(sheet);
    // Goes through the wizard as a user would, one press of the primary button per step. The loop
    // relies on each press moving on and on the signing step coming before the wizard ends.
    while (sheet->wizard().step() != SetupStep::signing)
        sheet->wizard().primaryButton()->click();
    sheet->wizard().setUpNotarizationButton()->click();
    // findChild() searches all descendants, so the credentials sheet is found whether it hangs on
    // the window or on the setup sheet inside it.
    QPointer<NotarySetupSheet> notary = window.findChild<NotarySetupSheet*>();
    ASSERT_TRUE(notary);
    EXPECT_TRUE(notary->isVisible());
    notary->close();
    sheet->finish(SetupSheet::Exit::close);
}

} // namespace
} // namespace vantle
