/*
 * Runs menu commands against a workspace and compares its whole state before and after. A plain
 * value type mirrors the workspace: write() puts a starting state in, the command runs, and
 * valuesOf() reads everything back, so an unwanted change to another value fails the test as well.
 * perform() returns whether it handled the command, which separates the two tests.
 */
#include "Features/Shell/WorkspaceCommand.h"

#include "Features/Editing/WorkspaceState.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using C = MenuCommand;

// The workspace values a menu command may change.
struct Values {
    // These defaults serve as the starting state in the table below, so changing one changes what
    // many rows expect.
    SidebarItem selection = SidebarItem::atelier;
    double zoom = 1.0;
    bool previewDark = false;
    bool showGuides = true;
    bool showInspector = true;
    bool showLayers = true;
    ColumnVisibility columns = ColumnVisibility::all;

    // Compares each member, the zoom exactly and without tolerance, so a command must land
    // precisely on a step's value.
    bool operator==(const Values&) const = default;
};

// The order follows the member order of Values. Several neighbours are bools, so a swapped pair
// would compile and compare the wrong things.
Values valuesOf(const WorkspaceState& w) {
    return {w.selection(),     w.zoom(),       w.previewDark(),     w.showGuides(),
            w.showInspector(), w.showLayers(), w.columnVisibility()};
}

// A value added to Values has to be added both here and in valuesOf(), or the tests would not
// cover it.
void write(const Values& v, WorkspaceState& w) {
    w.setSelection(v.selection);
    w.setZoom(v.zoom);
    w.setPreviewDark(v.previewDark);
    w.setShowGuides(v.showGuides);
    w.setShowInspector(v.showInspector);
    w.setShowLayers(v.showLayers);
    w.setColumnVisibility(v.columns);
}

// Returns a copy with one member replaced, so a row names only what differs from the defaults:
// with(&Values::zoom, 1.1) is the starting state at zoom 1.1.
template <class T> Values with(T Values::*field, T value, Values values = {}) {
    values.*field = value;
    return values;
}

// Lets GoogleTest print readable values when a comparison fails, instead of raw bytes. It must
// stay in the namespace of Values to be found.
std::ostream& operator<<(std::ostream& out, const Values& v) {
    return out << "page " << static_cast<int>(v.selection) << ", zoom " << v.zoom << ", dark "
               << v.previewDark << ", guides " << v.showGuides << ", inspector " << v.showInspector
               << ", layers " << v.showLayers << ", columns " << static_cast<int>(v.columns);
}

TEST(WorkspaceCommand, EachCommandChangesItsOneValueFromTheStartingState) {
    struct Case {
        const char* name;
        MenuCommand command;
        Values before;
        Values after;
    };
    const Values start;
    // Zooming moves to the neighbouring step even from between steps: 1.1 goes up to 1.25, while
    // 1.0 goes down to 0.75. At 4.0 and 0.25 the value stays. Toggles appear in both directions,
    // and a sidebar in the doubleColumn state hides just as one in the all state does.
    const Case cases[] = {
        {"zoom in to the next step", C::zoomIn, with(&Values::zoom, 1.1), with(&Values::zoom, 1.25)},
        {"zoom in stops at the largest step", C::zoomIn, with(&Values::zoom, 4.0), with(&Values::zoom, 4.0)},
        {"zoom out to the step below", C::zoomOut, start, with(&Values::zoom, 0.75)},
        {"zoom out stops at the smallest step", C::zoomOut, with(&Values::zoom, 0.25),
         with(&Values::zoom, 0.25)},
        {"actual size from between steps", C::actualSize, with(&Values::zoom, 2.7), start},
        {"Finder appearance to dark", C::toggleFinderAppearance, start, with(&Values::previewDark, true)},
        {"Finder appearance back to light", C::toggleFinderAppearance, with(&Values::previewDark, true),
         start},
        {"hide guides", C::toggleGuides, start, with(&Values::showGuides, false)},
        {"show guides", C::toggleGuides, with(&Values::showGuides, false), start},
        {"hide the inspector", C::toggleInspector, start, with(&Values::showInspector, false)},
        {"show the inspector", C::toggleInspector, with(&Values::showInspector, false), start},
        {"hide the layers", C::toggleLayers, start, with(&Values::showLayers, false)},
        {"show the layers", C::toggleLayers, with(&Values::showLayers, false), start},
        {"hide the sidebar", C::toggleSidebar, start, with(&Values::columns, ColumnVisibility::detailOnly)},
        {"show the sidebar", C::toggleSidebar, with(&Values::columns, ColumnVisibility::detailOnly), start},
        {"any shown sidebar hides", C::toggleSidebar, with(&Values::columns, ColumnVisibility::doubleColumn),
         with(&Values::columns, ColumnVisibility::detailOnly)},
        {"Ctrl+1 design", C::modeDesign, with(&Values::selection, SidebarItem::validation), start},
        {"Ctrl+2 export", C::modeExport, start, with(&Values::selection, SidebarItem::export_)},
        {"Ctrl+3 signing", C::modeSigning, start, with(&Values::selection, SidebarItem::signing)},
        {"Ctrl+4 validation", C::modeValidation, start, with(&Values::selection, SidebarItem::validation)},
        {"Export DMG shows the Export page", C::exportDMG, start,
         with(&Values::selection, SidebarItem::export_)},
        {"Quick Create", C::quickCreate, with(&Values::selection, SidebarItem::home),
         with(&Values::selection, SidebarItem::quickCreate)},
        {"Help", C::help, start, with(&Values::selection, SidebarItem::help)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspaceState workspace(SidebarItem::atelier);
        write(c.before, workspace);
        // True means the command was recognized, not that something changed: zooming in at 4.0
        // returns true as well.
        EXPECT_TRUE(WorkspaceCommand::perform(c.command, workspace));
        EXPECT_EQ(valuesOf(workspace), c.after);
    }
}

TEST(WorkspaceCommand, CommandsThatNeedMoreThanTheWorkspaceLeaveItAlone) {
    // Every member differs from its default, so a command that reset even one of them would be
    // noticed.
    const Values changed{SidebarItem::signing, 2.0, true, false, false, false, ColumnVisibility::detailOnly};
    for (MenuCommand command :
         {C::newProject, C::openProject, C::closeWindow, C::save, C::saveAs, C::saveDesignAsTemplate, C::quit,
          C::undo, C::redo, C::duplicateLayer, C::deleteLayer, C::bringForward, C::sendBackward, C::quickLook,
          C::settings, C::setupAssistant, C::checkForUpdates}) {
        SCOPED_TRACE(static_cast<int>(command));
        WorkspaceState workspace(SidebarItem::atelier);
        write(changed, workspace);
        // False tells the caller that the command is still to be handled elsewhere.
        EXPECT_FALSE(WorkspaceCommand::perform(command, workspace));
        EXPECT_EQ(valuesOf(workspace), changed);
    }
}

} // namespace
} // namespace vantle
