#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasController.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/UserDefaults.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QUndoStack>
#include <memory>

namespace vantle::test {

// A window's editing core around one project: the editor with its undo stack, the workspace,
// settings in a file of their own, and the canvas's controller.
struct CanvasFixture {
    QTemporaryDir folder;
    DMGProject project;
    QUndoStack undoStack;
    ProjectEditor editor{ProjectBinding{[this]() -> const DMGProject& { return project; },
                                        [this](const DMGProject& written) { project = written; }}};
    WorkspaceState workspace{SidebarItem::atelier};
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("Vantle.conf"))};
    std::unique_ptr<CanvasController> canvas;

    CanvasFixture() {
        project.layers.clear();
        editor.setUndoStack(&undoStack);
        canvas = std::make_unique<CanvasController>(editor, workspace, defaults);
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

    // A drag in window points at the current zoom: press at `from`, steps to each point, release.
    void drag(const QPointF& from, std::initializer_list<QPointF> to, Qt::KeyboardModifiers modifiers = {}) {
        const double s = canvas->scale();
        const auto screen = [s](const QPointF& p) { return QPointF(p.x() * s, (p.y() + 32) * s); };
        canvas->dragChanged(screen(from), screen(from), modifiers);
        for (const QPointF& p : to)
            canvas->dragChanged(screen(p), screen(from), modifiers);
        canvas->dragEnded();
    }
};

} // namespace vantle::test
