/*
 * Queues the change on the window's state object, so it runs from the event loop after the caller
 * has returned.
 */
#include "Features/Editing/ChangeAfterClick.h"

#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"

#include <QMetaObject>
#include <QPointer>

namespace vantle {

void changeAfterClick(WorkspaceState& workspace, ProjectEditor* editor,
                      std::function<void(ProjectEditor&, WorkspaceState&)> change) {
    // Qt drops the queued call if `workspace` is destroyed first, so the raw pointer captured here
    // is valid whenever the call runs.
    QMetaObject::invokeMethod(
        &workspace,
        [editor = QPointer<ProjectEditor>(editor), workspace = &workspace, change = std::move(change)] {
            if (editor)
                change(*editor, *workspace);
        },
        Qt::QueuedConnection);
}

} // namespace vantle
