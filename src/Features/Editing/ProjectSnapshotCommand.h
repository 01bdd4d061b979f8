#pragma once

#include "Models/DMGProject.h"

#include <QPointer>
#include <QUndoCommand>

namespace vantle {

class ProjectEditor;

// One named undo step of a project: the whole project before and after it. The snapshots share
// their picture bytes with the document, so a step costs little more than its text fields.
class ProjectSnapshotCommand : public QUndoCommand {
public:
    // Made after the change has been written: the stack's push() calls redo() at once, and that
    // first call must not write the project a second time.
    ProjectSnapshotCommand(ProjectEditor* editor, const QString& name, DMGProject restoring, DMGProject redo);

    const DMGProject& restoring() const { return m_restoring; }
    const DMGProject& redone() const { return m_redo; }

    void undo() override;
    void redo() override;

private:
    // The editor may close with its window while the stack lives on: the step then does nothing.
    QPointer<ProjectEditor> m_editor;
    DMGProject m_restoring;
    DMGProject m_redo;
    bool m_pushed = false;
};

} // namespace vantle
