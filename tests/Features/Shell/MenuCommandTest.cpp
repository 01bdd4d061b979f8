/*
 * Tests the menu commands at two levels. Table tests hand plain MenuContext values to
 * menuItemState and compare title, enabled state and reason, with no window involved. The window
 * tests trigger the QActions that WindowMenus holds and then read the workspace, the editor's
 * effect or the action's own text, so they cover the whole path from choosing an item to the menu
 * showing the new state. Expected results sit in local Case tables, and a new rule mostly means a
 * new row there.
 */
#include "Features/Shell/MenuCommand.h"

#include "Application/AppFixture.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Shell/MainWindow.h"
#include "Features/Shell/SetupSheet.h"
#include "Features/Shell/WindowMenus.h"
#include "Platform/UserDefaults.h"

#include <QAction>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace vantle {
namespace {

using C = MenuCommand;
using Window = MenuContext::Window;

// Flattens the menus in menu order. Entries that hold no command are skipped, and a command listed
// twice stays in twice, so the size check below notices it.
QList<MenuCommand> allCommands() {
    QList<MenuCommand> commands;
    for (Menu menu : menus())
        for (const auto& item : items(menu))
            if (item)
                commands << *item;
    return commands;
}

TEST(MenuCommand, EveryItemIsInOneMenuAndNoKeyIsBoundTwice) {
    const QList<MenuCommand> commands = allCommands();
    // Relies on checkForUpdates being the last enumerator and on values running from 0 without
    // gaps: were its value 40, the menus would have to hold 41 commands. A command added after it
    // must take its place here.
    EXPECT_EQ(commands.size(), static_cast<qsizetype>(C::checkForUpdates) + 1);
    std::map<QString, MenuCommand> owners;
    for (MenuCommand command : commands)
        for (const QKeySequence& key : shortcuts(command)) {
            // emplace keeps the first owner when the key is already there and reports inserted as
            // false, which is how a second binding shows. Portable text makes the comparison
            // independent of the platform's way of writing keys.
            const auto [it, inserted] = owners.emplace(key.toString(QKeySequence::PortableText), command);
            EXPECT_TRUE(inserted) << key.toString().toStdString() << " bound twice";
        }
    // The keys the desktop or Qt take for themselves.
    EXPECT_EQ(owners[QStringLiteral("Ctrl+Y")], C::quickLook);
    // count leaves the map alone, where operator[] would add the missing key.
    EXPECT_EQ(owners.count(QStringLiteral("Ctrl+Alt+L")), 0u);
    // Comparing the whole list also rules out a second key for redo; help below may have others
    // besides F1.
    EXPECT_EQ(shortcuts(C::redo), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    EXPECT_EQ(shortcuts(C::settings), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+,"))});
    EXPECT_TRUE(shortcuts(C::help).contains(QKeySequence(Qt::Key_F1)));
}

// gtest builds a new fixture for each TEST_F, so windows and workspace changes do not carry over
// from one test to the next.
struct MenuCommandWindows : ::testing::Test, AppFixture {};

TEST_F(MenuCommandWindows, AWindowsActionsBindNoKeyTwice) {
    for (MainWindow* window : {&startWindow(), &documentWindow()}) {
        // Made anew for each window: the two windows may share a key, but within one window Qt
        // finds a doubled key ambiguous and triggers neither action.
        std::multiset<QString> keys;
        for (QAction* action : window->findChildren<QAction*>())
            for (const QKeySequence& key : action->shortcuts())
                keys.insert(key.toString(QKeySequence::PortableText));
        // Walking a multiset visits a doubled key twice, so one clash is reported twice.
        for (const QString& key : keys)
            EXPECT_EQ(keys.count(key), 1u) << key.toStdString();
    }
}

// The enabled state of the items that depend on the window: by window kind, page, canvas
// presence and layer selection.
TEST(MenuCommand, EnabledStatesFollowTheWindowThePageAndTheCanvas) {
    struct Case {
        const char* name;
        Window window;
        SidebarItem page;
        bool canvas;
        bool layer;
        std::set<MenuCommand> enabled; // of the commands checked below
    };
    // Only these commands are compared. A command named in a row's enabled set but missing here
    // would go unchecked, so a new one belongs in both.
    const std::set<MenuCommand> checked{C::exportDMG,      C::saveDesignAsTemplate,
                                        C::duplicateLayer, C::deleteLayer,
                                        C::bringForward,   C::sendBackward,
                                        C::quickLook,      C::toggleInspector,
                                        C::toggleLayers,   C::modeDesign,
                                        C::modeValidation, C::save,
                                        C::quickCreate,    C::zoomIn,
                                        C::toggleGuides,   C::help};
    const std::set<MenuCommand> always{C::quickCreate, C::zoomIn, C::toggleGuides, C::help};
    // Takes its set by value, so adding the shared commands never changes the set a row passes in,
    // such as document.
    const auto with = [&](std::set<MenuCommand> more) {
        more.insert(always.begin(), always.end());
        return more;
    };
    const std::set<MenuCommand> document{C::exportDMG,  C::toggleInspector, C::toggleLayers,
                                         C::modeDesign, C::modeValidation,  C::save};
    auto plus = [](std::set<MenuCommand> a, std::set<MenuCommand> b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    // Canvas and layer flags are varied apart: a canvas without a layer turns on quickLook and
    // saveDesignAsTemplate but none of the four layer commands, and a layer without a canvas turns
    // on nothing extra.
    const Case cases[] = {
        {"settings window: no focused values", Window::settings, SidebarItem::home, false, false, with({})},
        {"start window", Window::start, SidebarItem::home, false, false,
         with({C::toggleInspector, C::toggleLayers})},
        {"start window ignores a canvas", Window::start, SidebarItem::atelier, true, true,
         with({C::toggleInspector, C::toggleLayers})},
        {"document on Export", Window::document, SidebarItem::export_, false, false, with(document)},
        {"design page, window selected", Window::document, SidebarItem::atelier, true, false,
         with(plus(document, {C::quickLook, C::saveDesignAsTemplate}))},
        {"design page, layer selected", Window::document, SidebarItem::atelier, true, true,
         with(plus(document, {C::quickLook, C::saveDesignAsTemplate, C::duplicateLayer, C::deleteLayer,
                              C::bringForward, C::sendBackward}))},
        {"design page without its canvas yet", Window::document, SidebarItem::atelier, false, true,
         with(document)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuContext context;
        context.window = c.window;
        context.page = c.page;
        context.canvasPresent = c.canvas;
        context.layerSelected = c.layer;
        // Checks both directions: for the plain start window 6 of the 16 commands must be on, the
        // four shared ones and two toggles, and the other 10 must be off.
        for (MenuCommand command : checked)
            EXPECT_EQ(menuItemState(command, context).enabled, c.enabled.count(command) == 1)
                << static_cast<int>(command);
    }
}

TEST(MenuCommand, TogglesNameWhatChoosingThemDoes) {
    struct Case {
        MenuCommand command;
        // A pointer to member lets one loop switch a different flag of the context for each row.
        bool MenuContext::*field;
        const char* whileOff;
        const char* whileOn;
    };
    const Case cases[] = {
        {C::toggleFinderAppearance, &MenuContext::previewDark, "Show Finder in Dark Mode",
         "Show Finder in Light Mode"},
        {C::toggleGuides, &MenuContext::showGuides, "Show Guides", "Hide Guides"},
        {C::toggleInspector, &MenuContext::showInspector, "Show Inspector", "Hide Inspector"},
        {C::toggleLayers, &MenuContext::showLayers, "Show Layers", "Hide Layers"},
    };
    for (const Case& c : cases) {
        MenuContext context;
        context.*c.field = false;
        EXPECT_EQ(menuItemState(c.command, context).title, QString::fromUtf8(c.whileOff));
        context.*c.field = true;
        EXPECT_EQ(menuItemState(c.command, context).title, QString::fromUtf8(c.whileOn));
        // The flag is still true here, so the title must come from the window kind: "Hide Guides"
        // goes back to "Show Guides" in the settings window.
        context.window = Window::settings;
        EXPECT_EQ(menuItemState(c.command, context).title, QString::fromUtf8(c.whileOff));
    }
    EXPECT_EQ(menuItemState(C::modeSigning, {}).title, QStringLiteral("Sign & Notarize"));
}

// "Check for Updates…" says why only when no check can ever begin; while a check runs, or before
// the updater's first word, it is off without a reason, as every other item that is off for now.
TEST(MenuCommand, CheckForUpdatesSaysWhyOnlyWhenItCanNeverBeChosen) {
    const QString why = QStringLiteral("Updates cannot be checked: no address.");
    struct Case {
        const char* name;
        bool possible;
        QString reason;
        MenuItemState expected;
    };
    // The first two rows differ only in the reason given, and both leave the item off; the reason
    // must pass through to whyDisabled unchanged.
    const Case cases[] = {
        {"never possible", false, why, {QStringLiteral("Check for Updates\u2026"), false, why}},
        {"not yet possible", false, QString(), {QStringLiteral("Check for Updates\u2026"), false, QString()}},
        {"possible", true, QString(), {QStringLiteral("Check for Updates\u2026"), true, QString()}},
    };
    for (const Case& c : cases) {
        MenuContext context;
        context.updateCheckPossible = c.possible;
        context.updateUnavailableReason = c.reason;
        EXPECT_EQ(menuItemState(C::checkForUpdates, context), c.expected) << c.name;
        // The same context goes to another command, to show that the updater's reason stays with
        // its own item.
        EXPECT_TRUE(menuItemState(C::exportDMG, context).whyDisabled.isEmpty()) << c.name;
    }
}

TEST_F(MenuCommandWindows, WindowMenusActOnTheirWindowAndFollowItsValues) {
    MainWindow& window = startWindow();
    WindowMenus& menus = window.menus();
    menus.action(C::zoomIn)->trigger();
    EXPECT_DOUBLE_EQ(window.workspace().zoom(), 1.25);
    menus.action(C::toggleGuides)->trigger();
    // The text is read from the same action that was triggered: it names the next step, so "Show
    // Guides" means the trigger has just hidden them.
    EXPECT_EQ(menus.action(C::toggleGuides)->text(), QStringLiteral("Show Guides"));
    menus.action(C::quickCreate)->trigger();
    EXPECT_EQ(window.workspace().selection(), SidebarItem::quickCreate);
    EXPECT_FALSE(menus.action(C::exportDMG)->isEnabled());
    EXPECT_FALSE(menus.action(C::modeDesign)->isEnabled());
    // Qt takes a single & in an action's text as the mark of a mnemonic, so the plain title "Sign
    // & Notarize" has to be doubled here to show one.
    EXPECT_EQ(menus.action(C::modeSigning)->text(), QStringLiteral("Sign && Notarize"));

    menus.action(C::setupAssistant)->trigger();
    EXPECT_FALSE(platform::UserDefaults::standard().boolValue(QStringLiteral("setupAssistantCompleted")));
    EXPECT_TRUE(window.isVisible());
    // The sheet is looked up again and may be null, so it is finished only when there is one.
    if (window.setupSheet())
        window.setupSheet()->finish(SetupSheet::Exit::close);

    MainWindow& document = documentWindow();
    document.menus().action(C::exportDMG)->trigger();
    EXPECT_EQ(document.workspace().selection(), SidebarItem::export_);
    int layersDuplicated = 0;
    document.workspace().setSelection(SidebarItem::atelier);
    // The callback counts through a reference to a local, so it may run only while this test body
    // does. The design page is selected first because canvas actions belong to that page.
    document.setCanvasActions(
        CanvasActions{.hasLayerSelection = true, .duplicate = [&] { ++layersDuplicated; }});
    // An assert, since triggering a disabled action does nothing and the count below would then
    // fail without showing the cause.
    ASSERT_TRUE(document.menus().action(C::duplicateLayer)->isEnabled());
    document.menus().action(C::duplicateLayer)->trigger();
    EXPECT_EQ(layersDuplicated, 1);
    // Leaving the design page withdraws its canvas actions.
    document.workspace().setSelection(SidebarItem::export_);
    EXPECT_FALSE(document.menus().action(C::duplicateLayer)->isEnabled());
}

// The Edit menu names the step it takes back or does again, as the Mac's does.
TEST_F(MenuCommandWindows, UndoAndRedoItemsNameTheirStep) {
    MainWindow& document = documentWindow();
    // Both pointers are fetched once and read after each step, so the menus must update these same
    // actions rather than replace them.
    QAction* undo = document.menus().action(C::undo);
    QAction* redo = document.menus().action(C::redo);
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(undo->isEnabled());
    // The name given to change() is what the menu shows after "Undo".
    document.editor()->change(QStringLiteral("Move Layer"), [](DMGProject& project) { project.name += 'x'; });
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Move Layer"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(redo->text(), QStringLiteral("Redo"));
    // The only step moves from undo to redo, so Undo falls back to its bare title while Redo takes
    // the name.
    undo->trigger();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    EXPECT_EQ(redo->text(), QStringLiteral("Redo Move Layer"));
}

} // namespace
} // namespace vantle
