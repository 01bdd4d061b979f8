#pragma once

#include <functional>

namespace vantle {

class ProjectEditor;
class WorkspaceState;

// Runs `change` once the current event is over, if the editor still exists. A page's tile or card
// whose click edits the project and shows the design page must not do it from inside its own
// click: showing another page deletes this one. The window's state outlives the page and holds
// the call.
void changeAfterClick(WorkspaceState& workspace, ProjectEditor* editor,
                      std::function<void(ProjectEditor&, WorkspaceState&)> change);

} // namespace vantle
