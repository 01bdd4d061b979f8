#pragma once

#include "Features/Editing/SidebarItem.h"
#include "Models/Enumeration.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <optional>

namespace vantle {

// Every item of a window's menu bar. The application's own items act on the window they belong
// to; the standard items (new, open, save, close, undo, settings, quit) are ours too, since on
// Linux nothing supplies them.
enum class MenuCommand {
    // File
    newProject,
    quickCreate,
    showStartWindow,
    openProject,
    closeWindow,
    save,
    saveAs,
    exportDMG,
    saveDesignAsTemplate,
    quit,
    // Edit
    undo,
    redo,
    duplicateLayer,
    deleteLayer,
    settings,
    // Canvas
    zoomIn,
    zoomOut,
    actualSize,
    toggleFinderAppearance,
    toggleGuides,
    bringForward,
    sendBackward,
    quickLook,
    // View
    toggleSidebar,
    toggleInspector,
    toggleLayers,
    modeDesign,
    modeExport,
    modeSigning,
    modeValidation,
    // Help
    help,
    setupAssistant,
    notarizationGuide,
    checkForUpdates,
};

// A command's name, its English title and its keys on Linux in Qt's text form, "; " between two.
// A show/hide item has two titles: `title` while the thing it toggles is off, `onTitle` while it
// is on. A project mode has no title of its own: its menu item shows the mode's title.
struct MenuCommandCase {
    const char* rawValue;
    const char* title;
    const char* onTitle;
    const char* keys;
};
EnumTableOf<MenuCommandCase> enumTable(MenuCommand);

// The menus, in menu-bar order (titles with their mnemonic, "&File"), and their items; a none
// entry is a divider.
enum class Menu { file, edit, canvas, view, help };
EnumTable enumTable(Menu);
QList<Menu> menus();
QList<std::optional<MenuCommand>> items(Menu menu);

// What decides an item's title and whether it is enabled: the kind of window the menu bar
// belongs to and the values that window publishes.
struct MenuContext {
    // The Settings window publishes no workspace; the start window no document.
    enum class Window { settings, start, document };
    Window window = Window::start;
    SidebarItem page = SidebarItem::home;
    bool canvasPresent = false; // the design page publishes its canvas actions
    bool layerSelected = false; // …and a decoration layer is selected
    bool previewDark = false;
    bool showGuides = true;
    bool showInspector = true;
    bool showLayers = true;
    bool sidebarShown = true;
    bool modified = false;
    bool canUndo = false;
    bool canRedo = false;
    QString undoName; // the step Undo takes back, as the editor names it ("Move Layer")
    QString redoName;
    bool updateCheckPossible = false;
    QString updateUnavailableReason; // why no check can ever begin; empty when one can

    bool operator==(const MenuContext&) const = default;
};

struct MenuItemState {
    QString title;
    bool enabled = false;
    // Why a disabled item can never be chosen, where that is worth telling (an item that is off
    // only for the moment says nothing); empty otherwise, so most items leave it out.
    QString whyDisabled{};
    bool operator==(const MenuItemState&) const = default;
};

MenuItemState menuItemState(MenuCommand command, const MenuContext& context);

// The key of an item on Linux: the Mac's ⌘ is Ctrl, ⌥ Alt, ⌃ Meta. Keys that clash with the
// desktop or with Qt's own bindings were moved (Redo only on Ctrl+Shift+Z, since Qt also gives
// Ctrl+Y to Redo and Quick Look has it; Show Layers off Ctrl+Alt+L, which locks the screen).
QList<QKeySequence> shortcuts(MenuCommand command);

// The project mode of ⌘1 to ⌘4, or none for other items.
std::optional<SidebarItem> projectMode(MenuCommand command);

} // namespace vantle
