#include "Features/Validation/ValidationHandOver.h"

#include "Features/Editing/WorkspaceState.h"

namespace vantle::ValidationHandOver {

void open(WorkspaceState& workspace, const QString& dmgPath) {
    workspace.setPendingValidationURL(dmgPath);
    workspace.setSelection(SidebarItem::validation);
}

} // namespace vantle::ValidationHandOver
