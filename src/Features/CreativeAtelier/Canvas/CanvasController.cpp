/*
 * Keeps the short-lived state of canvas gestures and turns finished ones into lasting changes in
 * the editor and the workspace. A drag begins with the first dragChanged, which records the press
 * and the project; later calls write live changes, and dragEnded commits them or adds a layer.
 * Positions arrive in screen points and are converted with contentPoint before anything compares
 * them with the project. Hit testing, step arithmetic, keys, menus and drops are delegated to
 * helpers, which get the current project, selection or settings from here.
 */
#include "Features/CreativeAtelier/Canvas/CanvasController.h"

#include "Features/CreativeAtelier/Canvas/CanvasDragStep.h"
#include "Features/CreativeAtelier/Canvas/CanvasGeometry.h"
#include "Features/CreativeAtelier/Canvas/CanvasHitTest.h"
#include "Features/CreativeAtelier/Canvas/CanvasKeyboard.h"
#include "Features/CreativeAtelier/Canvas/CanvasMenus.h"
#include "Features/CreativeAtelier/LayerCreation.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace vantle {

// The settings are read once here and kept as a copy, refreshed by the signal below. The
// connection has this object as its context, so it ends when the controller is destroyed.
CanvasController::CanvasController(ProjectEditor& editor, WorkspaceState& workspace,
                                   platform::UserDefaults& defaults, RenderCache cache, QThreadPool& workers,
                                   QObject* parent)
    : QObject(parent), m_editor(editor), m_workspace(workspace), m_defaults(defaults),
      m_settings(CanvasSettings::read(defaults)), m_cache(std::move(cache)),
      m_dropHandler(editor, workspace, workers) {
    // The toolbar, the canvas menu and the Settings window write the same settings.
    connect(&defaults, &platform::UserDefaults::changed, this,
            [this] { m_settings = CanvasSettings::read(m_defaults); });
}

double CanvasController::scale() const {
    return CanvasGeometry::viewScale(m_workspace.zoom(), m_pinch);
}

QPointF CanvasController::contentPoint(const QPointF& screen) const {
    return CanvasGeometry::contentPoint(screen, scale());
}

// The answer depends on selection, tool and scale as well as on the point, so the same point can
// give another target after any of them changes.
CanvasHitTarget CanvasController::hitTest(const QPointF& windowPoint) const {
    return CanvasHitTest::hitTest(
        {m_editor.project(), m_workspace.canvasSelection(), m_workspace.tool(), scale()}, windowPoint);
}

void CanvasController::select(const CanvasHitTarget& target) {
    m_workspace.setCanvasSelection(CanvasHitTest::selectionFor(target, m_workspace.canvasSelection()));
}

void CanvasController::dragChanged(const QPointF& location, const QPointF& startLocation,
                                   Qt::KeyboardModifiers modifiers) {
    m_focused = true;
    const QPointF current = contentPoint(location);
    if (!m_drag) {
        const QPointF start = contentPoint(startLocation);
        // The hit test must come before select(), which changes the selection that the hit test
        // reads. The project is copied as the snapshot from which the drag's steps start.
        m_drag = CanvasDragState{hitTest(start), start, m_editor.project(), false};
        select(m_drag->target);
    }
    const QPointF delta = current - m_drag->start;
    if (!m_drag->moved) {
        // The distance is in window points and the threshold in screen points, hence the factor.
        // At scale 2, a move of 1 window point is 2 on screen and is held back, while 1.5 makes 3
        // and starts the drag. Once started, moving back to the press does not cancel it.
        if (std::hypot(delta.x(), delta.y()) * scale() < kDragThreshold)
            return;
        m_drag->moved = true;
    }
    CanvasDragStep step =
        CanvasDragStep::apply(*m_drag, delta, current, m_editor.project(), m_settings, scale(), modifiers);
    const CanvasHitTarget::Kind kind = m_drag->target.kind();
    if (kind == CanvasHitTarget::Kind::item || kind == CanvasHitTarget::Kind::layer)
        m_guides = std::move(step.guides);
    if (kind == CanvasHitTarget::Kind::create)
        m_creationRect = step.creationRect;
    // Some steps change nothing in the project, such as drawing a creation rectangle or dragging
    // the title bar, and carry no mutation.
    if (step.mutation)
        m_editor.live(*step.mutation);
}

void CanvasController::dragEnded() {
    if (!m_drag)
        return;
    // Takes the state out and clears m_drag first, so whatever runs during the commit or layer
    // creation below already finds no drag in progress. A second call returns at the check above.
    const CanvasDragState drag = *std::exchange(m_drag, std::nullopt);
    m_guides.clear();
    if (drag.target.kind() == CanvasHitTarget::Kind::create) {
        const std::optional<QRectF> rect = std::exchange(m_creationRect, std::nullopt);
        const CanvasTool tool = drag.target.tool();
        if (drag.moved && rect && rect->width() > 4 && rect->height() > 4) {
            LayerCreation::addLayer(tool, *rect, m_editor, m_workspace);
        } else {
            // A click, or a rectangle of 4 points or less on a side, makes a default-size layer
            // centred on the press.
            const QSizeF size = LayerCreation::defaultSize(tool);
            // With a press at (100, 80) and a default size of 40 × 20, the layer's top left corner
            // is (80, 70).
            LayerCreation::addLayer(tool,
                                    QRectF(drag.start.x() - size.width() / 2,
                                           drag.start.y() - size.height() / 2, size.width(), size.height()),
                                    m_editor, m_workspace);
        }
        return;
    }
    // A press that stayed below the threshold wrote nothing live, so there is no step to commit.
    if (drag.moved)
        m_editor.commit(CanvasHitTest::actionName(drag.target));
}

KeyPressResult CanvasController::handleKey(const CanvasKeyPress& press) {
    return CanvasKeyboard::handleKey(press, m_editor, m_workspace);
}

QList<CanvasMenuEntry> CanvasController::contextMenu() {
    return CanvasMenus::canvasMenu(m_editor, m_workspace, m_defaults);
}

QList<CanvasMenuEntry> CanvasController::layerMenu(const DesignLayer& layer) {
    return CanvasMenus::layerMenu(layer, m_editor, m_workspace);
}

QList<CanvasMenuEntry> CanvasController::finderItemMenu(FinderItemKind kind) {
    return CanvasMenus::finderItemMenu(kind, m_editor);
}

bool CanvasController::dragEntered(const QList<QUrl>& urls) {
    // The highlight lasts until setDropTargeted or another dragEntered changes it; handleDrop does
    // not clear it.
    m_dropTargeted = m_dropHandler.accepts(urls);
    return m_dropTargeted;
}

bool CanvasController::handleDrop(const QList<QUrl>& urls) {
    return m_dropHandler.handleDrop(urls);
}

void CanvasController::pinchChanged(double magnification) {
    // Replaces the earlier factor instead of multiplying it, so the caller must pass the total
    // magnification since the gesture began, not the change since the last call.
    m_pinch = magnification;
}

void CanvasController::pinchEnded(double magnification) {
    // Limits the stored zoom: 2 pinched by 3 would be 6 and is kept as 4, and 0.5 pinched by 0.25
    // is kept as 0.25.
    const double zoom = std::min(std::max(m_workspace.zoom() * magnification, 0.25), 4.0);
    // The pinch goes first, so those who hear of the zoom see the scale the gesture left.
    m_pinch = 1;
    m_workspace.setZoom(zoom);
}

double CanvasController::renderScale() const {
    // Scale 0.25 would give 0.5 and is raised to 1, scale 1 gives 2, and scale 3 would give 6 and
    // is held at 4, which bounds the size of the bitmap.
    return std::min(std::max(2 * scale(), 1.0), 4.0);
}

const QImage* CanvasController::backgroundImage() {
    // Uses the scale of this moment, pinch included, so the requested resolution can change during
    // a pinch.
    return m_cache.image(m_editor.project(), renderScale());
}

const std::optional<QImage>& CanvasController::appIcon() {
    return m_appIcon.icon(m_editor.project());
}

} // namespace vantle
