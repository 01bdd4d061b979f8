#pragma once

#include "Features/Shell/MenuCommand.h"

namespace vantle {
class WorkspaceState;
}

// The menu commands that change nothing but the window's workspace: the zoom, the Finder
// appearance and guides of the canvas, the sidebar, inspector and layers columns, and the page
// shown (the project modes, Export DMG, Quick Create, Help). Whether a command is enabled is
// asked before, of menuItemState(); this only carries it out.
namespace vantle::WorkspaceCommand {

// Applies the command to the workspace and returns true; returns false and changes nothing for a
// command that needs more than the workspace (the document, the canvas, the application).
bool perform(MenuCommand command, WorkspaceState& workspace);

} // namespace vantle::WorkspaceCommand
