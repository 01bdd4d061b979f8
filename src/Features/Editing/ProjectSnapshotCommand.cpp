/*
 * Carries one edit across the undo stack by handing a stored whole-project snapshot back to the
 * editor, whose restore() does the writing in both directions.
 */
#include "Features/Editing/ProjectSnapshotCommand.h"

#include "Features/Editing/ProjectEditor.h"

namespace vantle {

ProjectSnapshotCommand::ProjectSnapshotCommand(ProjectEditor* editor, const QString& name,
                                               DMGProject restoring, DMGProject redo)
    : m_editor(editor), m_restoring(std::move(restoring)), m_redo(std::move(redo)) {
    setText(name);
}

void ProjectSnapshotCommand::undo() {
    if (m_editor)
        m_editor->restore(m_restoring);
}

void ProjectSnapshotCommand::redo() {
    // Swallows the call made by push(); later calls write m_redo.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    if (m_editor)
        m_editor->restore(m_redo);
}

} // namespace vantle
