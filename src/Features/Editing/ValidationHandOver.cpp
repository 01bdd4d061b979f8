/*
 * Hands a disk image over in two steps, the path first and the page second, so that the file is
 * already waiting when the selection change is announced.
 */
#include "Features/Editing/ValidationHandOver.h"

#include "Features/Editing/WorkspaceState.h"

#include <QMetaObject>
#include <QPointer>

namespace vantle::ValidationHandOver {

void open(WorkspaceState& workspace, const QString& dmgPath) {
    workspace.setPendingValidationURL(dmgPath);
    workspace.setSelection(SidebarItem::validation);
}

void openLater(WorkspaceState& workspace, const QString& dmgPath) {
    // Stored at once; only the page choice waits for the event loop.
    workspace.setPendingValidationURL(dmgPath);
    QMetaObject::invokeMethod(
        &workspace,
        [workspace = QPointer(&workspace)] {
            if (workspace)
                workspace->setSelection(SidebarItem::validation);
        },
        Qt::QueuedConnection);
}

} // namespace vantle::ValidationHandOver
