#include "Features/Shell/WorkspaceCommand.h"

#include "Features/Editing/WorkspaceState.h"
#include "Features/Editing/ZoomSteps.h"

namespace vantle::WorkspaceCommand {

bool perform(MenuCommand command, WorkspaceState& workspace) {
    using C = MenuCommand;
    if (const auto mode = projectMode(command)) {
        workspace.setSelection(*mode);
        return true;
    }
    switch (command) {
    case C::quickCreate:
        workspace.setSelection(SidebarItem::quickCreate);
        return true;
    case C::help:
        workspace.setSelection(SidebarItem::help);
        return true;
    case C::exportDMG:
        workspace.setSelection(SidebarItem::export_);
        return true;
    case C::zoomIn:
        workspace.setZoom(ZoomSteps::zoomedIn(workspace.zoom()));
        return true;
    case C::zoomOut:
        workspace.setZoom(ZoomSteps::zoomedOut(workspace.zoom()));
        return true;
    case C::actualSize:
        workspace.setZoom(1.0);
        return true;
    case C::toggleFinderAppearance:
        workspace.setPreviewDark(!workspace.previewDark());
        return true;
    case C::toggleGuides:
        workspace.setShowGuides(!workspace.showGuides());
        return true;
    case C::toggleInspector:
        workspace.setShowInspector(!workspace.showInspector());
        return true;
    case C::toggleLayers:
        workspace.setShowLayers(!workspace.showLayers());
        return true;
    case C::toggleSidebar:
        // Any way of showing the sidebar hides it; hidden, it comes back with both columns.
        workspace.setColumnVisibility(workspace.columnVisibility() == ColumnVisibility::detailOnly
                                          ? ColumnVisibility::all
                                          : ColumnVisibility::detailOnly);
        return true;
    default:
        return false;
    }
}

} // namespace vantle::WorkspaceCommand
