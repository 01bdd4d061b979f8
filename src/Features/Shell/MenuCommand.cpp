#include "Features/Shell/MenuCommand.h"

#include "Platform/Localization.h"

namespace vantle {

namespace {

using Window = MenuContext::Window;

constexpr std::optional<MenuCommand> kDivider = std::nullopt;

QString toggled(bool shown, const char* show, const char* hide) {
    return localized(shown ? hide : show);
}

} // namespace

QList<Menu> menus() {
    return {Menu::file, Menu::edit, Menu::canvas, Menu::view, Menu::help};
}

QString title(Menu menu) {
    switch (menu) {
    case Menu::file:
        return localized("&File");
    case Menu::edit:
        return localized("&Edit");
    case Menu::canvas:
        return localized("&Canvas");
    case Menu::view:
        return localized("&View");
    case Menu::help:
        return localized("&Help");
    }
    return {};
}

QList<std::optional<MenuCommand>> items(Menu menu) {
    using C = MenuCommand;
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
    return {};
}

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
    const bool hasWorkspace = context.window != Window::settings;
    const bool hasDocument = context.window == Window::document;
    // Only the design page of a document window publishes canvas actions.
    const bool canvas = hasDocument && context.page == SidebarItem::atelier && context.canvasPresent;
    const bool layer = canvas && context.layerSelected;

    if (const auto mode = projectMode(command))
        return {modeTitle(*mode), hasDocument};

    switch (command) {
    case C::newProject:
        return {localized("New Project"), true};
    case C::quickCreate:
        return {localized("Quick Create…"), true};
    case C::showStartWindow:
        return {localized("Show Start Window"), true};
    case C::openProject:
        return {localized("Open Project…"), true};
    case C::closeWindow:
        return {localized("Close"), true};
    case C::save:
        return {localized("Save"), hasDocument};
    case C::saveAs:
        return {localized("Save As…"), hasDocument};
    case C::exportDMG:
        return {localized("Export DMG…"), hasDocument};
    case C::saveDesignAsTemplate:
        return {localized("Save Design as Template…"), canvas};
    case C::quit:
        return {localized("Quit Vantle"), true};
    case C::undo:
        return {context.undoName.isEmpty() ? localized("Undo") : context.undoName,
                hasDocument && context.canUndo};
    case C::redo:
        return {context.redoName.isEmpty() ? localized("Redo") : context.redoName,
                hasDocument && context.canRedo};
    case C::duplicateLayer:
        return {localized("Duplicate Layer"), layer};
    case C::deleteLayer:
        return {localized("Delete Layer"), layer};
    case C::settings:
        return {localized("Settings…"), true};
    case C::zoomIn:
        return {localized("Zoom In"), true};
    case C::zoomOut:
        return {localized("Zoom Out"), true};
    case C::actualSize:
        return {localized("Actual Size"), true};
    case C::toggleFinderAppearance:
        return {toggled(!(hasWorkspace && context.previewDark), "Show Finder in Light Mode",
                        "Show Finder in Dark Mode"),
                true};
    case C::toggleGuides:
        return {toggled(hasWorkspace && context.showGuides, "Show Guides", "Hide Guides"), true};
    case C::bringForward:
        return {localized("Bring Forward"), layer};
    case C::sendBackward:
        return {localized("Send Backward"), layer};
    case C::quickLook:
        return {localized("Quick Look Background"), canvas};
    case C::toggleSidebar:
        return {toggled(hasWorkspace && context.sidebarShown, "Show Sidebar", "Hide Sidebar"), hasWorkspace};
    case C::toggleInspector:
        return {toggled(hasWorkspace && context.showInspector, "Show Inspector", "Hide Inspector"),
                hasWorkspace};
    case C::toggleLayers:
        return {toggled(hasWorkspace && context.showLayers, "Show Layers", "Hide Layers"), hasWorkspace};
    case C::help:
        return {localized("Vantle Help"), true};
    case C::setupAssistant:
        return {localized("Setup Assistant…"), true};
    case C::notarizationGuide:
        return {localized("Apple: Notarizing macOS Software"), true};
    case C::checkForUpdates:
        return {localized("Check for Updates…"), context.updateCheckPossible};
    default:
        return {};
    }
}

QList<QKeySequence> shortcuts(MenuCommand command) {
    using C = MenuCommand;
    const auto keys = [](const char* key) {
        return QList<QKeySequence>{QKeySequence(QString::fromLatin1(key))};
    };
    switch (command) {
    case C::newProject:
        return keys("Ctrl+N");
    case C::quickCreate:
        return keys("Ctrl+Alt+N");
    case C::showStartWindow:
        return keys("Ctrl+Shift+0");
    case C::openProject:
        return keys("Ctrl+O");
    case C::closeWindow:
        return keys("Ctrl+W");
    case C::save:
        return keys("Ctrl+S");
    case C::saveAs:
        return keys("Ctrl+Shift+S");
    case C::exportDMG:
        return keys("Ctrl+E");
    case C::quit:
        return keys("Ctrl+Q");
    case C::undo:
        return keys("Ctrl+Z");
    // Only this one: Qt's standard Redo adds Ctrl+Y, which Quick Look owns.
    case C::redo:
        return keys("Ctrl+Shift+Z");
    case C::duplicateLayer:
        return keys("Ctrl+D");
    case C::deleteLayer:
        return keys("Ctrl+Backspace");
    // Qt binds nothing to Preferences on Linux; Ctrl+, is the Mac's key.
    case C::settings:
        return keys("Ctrl+,");
    case C::zoomIn:
        return keys("Ctrl+=");
    case C::zoomOut:
        return keys("Ctrl+-");
    case C::actualSize:
        return keys("Ctrl+0");
    case C::toggleFinderAppearance:
        return keys("Ctrl+Shift+L");
    case C::toggleGuides:
        return keys("Ctrl+;");
    case C::bringForward:
        return keys("Ctrl+]");
    case C::sendBackward:
        return keys("Ctrl+[");
    case C::quickLook:
        return keys("Ctrl+Y");
    // The Mac's Ctrl+Cmd+S would be Meta+Ctrl+S, and desktops keep Meta for themselves.
    case C::toggleSidebar:
        return keys("Ctrl+Alt+S");
    case C::toggleInspector:
        return keys("Ctrl+Alt+I");
    // Ctrl+Alt+L locks the screen on several desktops.
    case C::toggleLayers:
        return keys("Ctrl+Alt+Shift+L");
    case C::modeDesign:
        return keys("Ctrl+1");
    case C::modeExport:
        return keys("Ctrl+2");
    case C::modeSigning:
        return keys("Ctrl+3");
    case C::modeValidation:
        return keys("Ctrl+4");
    case C::help:
        return {QKeySequence(QStringLiteral("Ctrl+?")), QKeySequence(Qt::Key_F1)};
    default:
        return {};
    }
}

} // namespace vantle
