#pragma once

#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/UserDefaults.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QUndoStack>

namespace vantle::test {

// A window's editing core around one project: the editor with its undo stack, the workspace and
// settings in a file of their own.
struct EditingFixture {
    QTemporaryDir folder;
    DMGProject project;
    QUndoStack undoStack;
    ProjectEditor editor{ProjectBinding{[this]() -> const DMGProject& { return project; },
                                        [this](const DMGProject& written) { project = written; }}};
    WorkspaceState workspace{SidebarItem::atelier};
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("Vantle.conf"))};

    EditingFixture() {
        project.layers.clear();
        editor.setUndoStack(&undoStack);
    }

    // The undo steps' names, oldest first.
    QStringList steps() const {
        QStringList names;
        for (int i = 0; i < undoStack.count(); ++i)
            names << undoStack.text(i);
        return names;
    }

    // Adds a shape layer straight to the project (no undo step) and returns its id.
    QUuid addLayer(const CanvasRect& frame, double rotation = 0, bool locked = false, bool hidden = false) {
        DesignLayer layer = DesignLayer::shape(ShapeKind::rectangle, frame);
        layer.rotation = rotation;
        layer.isLocked = locked;
        layer.isHidden = hidden;
        project.layers.append(layer);
        return layer.id;
    }

    const DesignLayer& layer(qsizetype index) const { return project.layers.at(index); }
};

} // namespace vantle::test
