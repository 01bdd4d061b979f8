/*
 * Describes the menu bar as data and works out what an item shows, keeping no state and touching
 * no widget. A table gives the commands their titles and keys, and a list for each menu gives the
 * order and the dividers. menuItemState() takes a command and a MenuContext snapshot, derives a
 * few flags from the window and the page, and picks title, enabled flag and, for the update check,
 * a reason from them. The result is a plain value, so it has to be computed again once the context
 * changes.
 */
#include "Features/Shell/MenuCommand.h"

#include "Platform/Localization.h"

namespace vantle {

namespace {

using Window = MenuContext::Window;

constexpr std::optional<MenuCommand> kDivider = std::nullopt;

// The title of a show/hide item while the thing it toggles is on or off.
QString toggledTitle(MenuCommand command, bool on) {
    const auto* row = rowOf(command);
    // A command without a row gets an empty title rather than a null dereference.
    if (!row)
        return {};
    // An item with no second title keeps its first one even while on, so a null onTitle never
    // reaches localized().
    return localized(on && row->onTitle ? row->onTitle : row->title);
}

// "Undo" alone, or "Undo Move Layer" with the step's name, as the Mac's Edit menu titles it.
QString editTitle(const char* named, const QString& step, MenuCommand command) {
    // The whole pattern is translated before the step goes in, so a translation can place "%@"
    // where its grammar needs it. With the step "Move Layer", "Undo %@" becomes "Undo Move Layer";
    // an empty step falls back to the table's plain title.
    return step.isEmpty() ? title(command) : localized(named).replace(QStringLiteral("%@"), step);
}

} // namespace

// The rows stand in the order of the MenuCommand enumerators and carry the name but not the
// enumerator itself, so a new command needs its row at the same position. The columns are name,
// title, title while on, and keys; a null means the command has none.
EnumTableOf<MenuCommandCase> enumTable(MenuCommand) {
    return {
        "MenuCommand",
        {{"newProject", "New Project", nullptr, "Ctrl+N"},
         {"quickCreate", "Quick Create…", nullptr, "Ctrl+Alt+N"},
         {"showStartWindow", "Show Start Window", nullptr, "Ctrl+Shift+0"},
         {"openProject", "Open Project…", nullptr, "Ctrl+O"},
         {"closeWindow", "Close", nullptr, "Ctrl+W"},
         {"save", "Save", nullptr, "Ctrl+S"},
         {"saveAs", "Save As…", nullptr, "Ctrl+Shift+S"},
         {"exportDMG", "Export DMG…", nullptr, "Ctrl+E"},
         {"saveDesignAsTemplate", "Save Design as Template…", nullptr, nullptr},
         {"quit", "Quit Vantle", nullptr, "Ctrl+Q"},
         {"undo", "Undo", nullptr, "Ctrl+Z"},
         // Only this one: Qt's standard Redo adds Ctrl+Y, which Quick Look owns.
         {"redo", "Redo", nullptr, "Ctrl+Shift+Z"},
         {"duplicateLayer", "Duplicate Layer", nullptr, "Ctrl+D"},
         {"deleteLayer", "Delete Layer", nullptr, "Ctrl+Backspace"},
         // Qt binds nothing to Preferences on Linux; Ctrl+, is the Mac's key.
         {"settings", "Settings…", nullptr, "Ctrl+,"},
         {"zoomIn", "Zoom In", nullptr, "Ctrl+="},
         {"zoomOut", "Zoom Out", nullptr, "Ctrl+-"},
         {"actualSize", "Actual Size", nullptr, "Ctrl+0"},
         {"toggleFinderAppearance", "Show Finder in Dark Mode", "Show Finder in Light Mode", "Ctrl+Shift+L"},
         {"toggleGuides", "Show Guides", "Hide Guides", "Ctrl+;"},
         {"bringForward", "Bring Forward", nullptr, "Ctrl+]"},
         {"sendBackward", "Send Backward", nullptr, "Ctrl+["},
         {"quickLook", "Quick Look Background", nullptr, "Ctrl+Y"},
         // The Mac's Ctrl+Cmd+S would be Meta+Ctrl+S, and desktops keep Meta for themselves.
         {"toggleSidebar", "Show Sidebar", "Hide Sidebar", "Ctrl+Alt+S"},
         {"toggleInspector", "Show Inspector", "Hide Inspector", "Ctrl+Alt+I"},
         // Ctrl+Alt+L locks the screen on several desktops.
         {"toggleLayers", "Show Layers", "Hide Layers", "Ctrl+Alt+Shift+L"},
         {"modeDesign", nullptr, nullptr, "Ctrl+1"},
         {"modeExport", nullptr, nullptr, "Ctrl+2"},
         {"modeSigning", nullptr, nullptr, "Ctrl+3"},
         {"modeValidation", nullptr, nullptr, "Ctrl+4"},
         {"help", "Vantle Help", nullptr, "Ctrl+?; F1"},
         {"setupAssistant", "Setup Assistant…", nullptr, nullptr},
         {"notarizationGuide", "Apple: Notarizing macOS Software", nullptr, nullptr},
         {"checkForUpdates", "Check for Updates…", nullptr, nullptr}}};
}

EnumTable enumTable(Menu) {
    return {
        "Menu",
        {{"file", "&File"}, {"edit", "&Edit"}, {"canvas", "&Canvas"}, {"view", "&View"}, {"help", "&Help"}}};
}

QList<Menu> menus() {
    // The cases come in the order the enum declares them, which makes that order the menu bar's.
    const std::vector<Menu> cases = allCases<Menu>();
    return QList<Menu>(cases.begin(), cases.end());
}

QList<std::optional<MenuCommand>> items(Menu menu) {
    using C = MenuCommand;
    // There is no default, so a compiler that checks enum switches can point out a menu added
    // without items.
    switch (menu) {
    case Menu::file:
        return {C::newProject,
                C::quickCreate,
                C::showStartWindow,
                C::openProject,
                kDivider,
                C::closeWindow,
                C::save,
                C::saveAs,
                kDivider,
                C::exportDMG,
                C::saveDesignAsTemplate,
                kDivider,
                C::quit};
    case Menu::edit:
        return {C::undo, C::redo, kDivider, C::duplicateLayer, C::deleteLayer, kDivider, C::settings};
    case Menu::canvas:
        return {C::zoomIn,       C::zoomOut, C::actualSize,   kDivider,        C::toggleFinderAppearance,
                C::toggleGuides, kDivider,   C::bringForward, C::sendBackward, kDivider,
                C::quickLook};
    case Menu::view:
        return {C::toggleSidebar, C::toggleInspector, C::toggleLayers, kDivider,
                C::modeDesign,    C::modeExport,      C::modeSigning,  C::modeValidation};
    case Menu::help:
        return {C::help, C::setupAssistant, C::notarizationGuide, kDivider, C::checkForUpdates};
    }
    // Reached only with a value outside the enum; such a menu is empty.
    return {};
}

// Also serves menuItemState() as the test for a mode command, so a new mode has to be added here
// to get its title and its enabled rule.
std::optional<SidebarItem> projectMode(MenuCommand command) {
    switch (command) {
    case MenuCommand::modeDesign:
        return SidebarItem::atelier;
    case MenuCommand::modeExport:
        return SidebarItem::export_;
    case MenuCommand::modeSigning:
        return SidebarItem::signing;
    case MenuCommand::modeValidation:
        return SidebarItem::validation;
    default:
        return std::nullopt;
    }
}

MenuItemState menuItemState(MenuCommand command, const MenuContext& context) {
    using C = MenuCommand;
    // The flags build on one another: a layer needs the canvas, and the canvas needs a document.
    // Stale values in the context, such as layerSelected left true on another page, therefore
    // cannot enable an item.
    const bool hasWorkspace = context.window != Window::settings;
    const bool hasDocument = context.window == Window::document;
    // Only the design page of a document window publishes canvas actions.
    const bool canvas = hasDocument && context.page == SidebarItem::atelier && context.canvasPresent;
    const bool layer = canvas && context.layerSelected;

    // Has to come before the switch: the mode rows have a null title, and the switch has no case
    // for them. In the start window the four items keep their titles but are disabled.
    if (const auto mode = projectMode(command))
        return {modeTitle(*mode), hasDocument};

    switch (command) {
    case C::newProject:
    case C::quickCreate:
    case C::showStartWindow:
    case C::openProject:
    case C::closeWindow:
    case C::quit:
    case C::settings:
    case C::zoomIn:
    case C::zoomOut:
    case C::actualSize:
    case C::help:
    case C::setupAssistant:
    case C::notarizationGuide:
        // These stay enabled in every kind of window, Settings included.
        return {title(command), true};
    case C::save:
    case C::saveAs:
    case C::exportDMG:
        return {title(command), hasDocument};
    case C::saveDesignAsTemplate:
    case C::quickLook:
        return {title(command), canvas};
    case C::duplicateLayer:
    case C::deleteLayer:
    case C::bringForward:
    case C::sendBackward:
        return {title(command), layer};
    case C::undo:
        // The name counts only while there is a step to undo, so a leftover undoName does not show
        // in a disabled item. canUndo with an empty name gives an enabled, plain "Undo".
        return {editTitle("Undo %@", hasDocument && context.canUndo ? context.undoName : QString(), command),
                hasDocument && context.canUndo};
    case C::redo:
        return {editTitle("Redo %@", hasDocument && context.canRedo ? context.redoName : QString(), command),
                hasDocument && context.canRedo};
    case C::toggleFinderAppearance:
        // Without a workspace the context's value is ignored and the title is the one for off,
        // though the item stays enabled. showGuides defaults to true, yet in the Settings window
        // the guides item reads "Show Guides".
        return {toggledTitle(command, hasWorkspace && context.previewDark), true};
    case C::toggleGuides:
        return {toggledTitle(command, hasWorkspace && context.showGuides), true};
    case C::toggleSidebar:
        // Unlike the two items above, the panel toggles are disabled without a workspace.
        return {toggledTitle(command, hasWorkspace && context.sidebarShown), hasWorkspace};
    case C::toggleInspector:
        return {toggledTitle(command, hasWorkspace && context.showInspector), hasWorkspace};
    case C::toggleLayers:
        return {toggledTitle(command, hasWorkspace && context.showLayers), hasWorkspace};
    case C::checkForUpdates:
        // The one item that says why it is disabled; the reason is dropped when a check is
        // possible, so an enabled item never carries one.
        return {title(command), context.updateCheckPossible,
                context.updateCheckPossible ? QString() : context.updateUnavailableReason};
    default:
        return {};
    }
}

QList<QKeySequence> shortcuts(MenuCommand command) {
    const auto* row = rowOf(command);
    if (!row || !row->keys)
        return {};
    // Splits the row's text at "; ", keeping the order: "Ctrl+?; F1" gives two sequences with
    // Ctrl+? first. A row without keys has already returned an empty list.
    return QKeySequence::listFromString(QString::fromLatin1(row->keys), QKeySequence::NativeText);
}

} // namespace vantle
