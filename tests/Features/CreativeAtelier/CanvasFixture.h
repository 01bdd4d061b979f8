#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasController.h"
#include "Features/Editing/EditingFixture.h"

#include <memory>

namespace vantle::test {

// The editing core around one project with the canvas's controller on it.
struct CanvasFixture : EditingFixture {
    std::unique_ptr<CanvasController> canvas;

    CanvasFixture() { canvas = std::make_unique<CanvasController>(editor, workspace, defaults); }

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
