#pragma once

#include "Features/CreativeAtelier/AppIconCache.h"
#include "Features/CreativeAtelier/Canvas/CanvasDragState.h"
#include "Features/CreativeAtelier/Canvas/CanvasDropHandler.h"
#include "Features/CreativeAtelier/Canvas/CanvasGuide.h"
#include "Features/CreativeAtelier/Canvas/CanvasHitTarget.h"
#include "Features/CreativeAtelier/Canvas/CanvasKeyPress.h"
#include "Features/CreativeAtelier/Canvas/CanvasMenuEntry.h"
#include "Features/CreativeAtelier/Canvas/CanvasSettings.h"
#include "Features/CreativeAtelier/Canvas/KeyPressResult.h"
#include "Features/CreativeAtelier/Canvas/RenderCache.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/UserDefaults.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QThreadPool>
#include <Qt>
#include <optional>

namespace vantle {

// Everything the design canvas decides, without a widget: its view state (drag, guides,
// creation rectangle, pinch, drop highlight, focus), the press → drag → release gesture, keys,
// menus, drops, and the cached window bitmap. The canvas widget turns events into these calls
// and paints what they leave behind; it repaints after each call and on the editor's and the
// workspace's change signals. The view state itself is not observable. Main thread only.
class CanvasController : public QObject {
    Q_OBJECT

public:
    // Travel in screen points before a press becomes a drag.
    static constexpr double kDragThreshold = 3;

    // Dropped files are read on `workers`.
    CanvasController(ProjectEditor& editor, WorkspaceState& workspace, platform::UserDefaults& defaults,
                     RenderCache cache = RenderCache(), QThreadPool& workers = *QThreadPool::globalInstance(),
                     QObject* parent = nullptr);

    ProjectEditor& editor() const { return m_editor; }
    WorkspaceState& workspace() const { return m_workspace; }
    const CanvasSettings& settings() const { return m_settings; }

    // max(zoom × pinch, 0.1).
    double scale() const;
    QPointF contentPoint(const QPointF& screen) const;
    CanvasHitTarget hitTest(const QPointF& windowPoint) const;
    // Makes the selection follow a hit.
    void select(const CanvasHitTarget& target);

    // One step of a left-button drag, positions in screen points; the modifiers are those held
    // now. The first step of a gesture hit-tests the press once and selects what it hit; after
    // 3 screen points of travel every step recomputes the change from the press snapshot and
    // writes it live.
    void dragChanged(const QPointF& location, const QPointF& startLocation, Qt::KeyboardModifiers modifiers);
    // The release: a moved drag becomes one named step, a creation adds its layer. A lost mouse
    // grab (a popup, a dialog, focus leaving) ends the drag the same way.
    void dragEnded();

    const std::optional<CanvasDragState>& drag() const { return m_drag; }
    const QList<CanvasGuide>& guides() const { return m_guides; }
    const std::optional<QRectF>& creationRect() const { return m_creationRect; }

    KeyPressResult handleKey(const CanvasKeyPress& press);

    QList<CanvasMenuEntry> contextMenu();
    QList<CanvasMenuEntry> layerMenu(const DesignLayer& layer);
    QList<CanvasMenuEntry> finderItemMenu(FinderItemKind kind);

    // A drag with files came over the canvas: whether its drop would be accepted. Only such a
    // drag highlights the canvas; any other is refused before it is dropped.
    bool dragEntered(const QList<QUrl>& urls);
    bool handleDrop(const QList<QUrl>& urls);
    CanvasDropHandler& dropHandler() { return m_dropHandler; }
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool hovering) { m_dropTargeted = hovering; }

    double pinch() const { return m_pinch; }
    void pinchChanged(double magnification);
    // zoom = min(max(zoom × magnification, 0.25), 4), written only when it changes; pinch back to 1.
    void pinchEnded(double magnification);

    bool focused() const { return m_focused; }
    void setFocused(bool focused) { m_focused = focused; }

    // min(max(2 × scale, 1), 4): the bitmap is drawn at twice the view scale, in half steps.
    double renderScale() const;
    // The window bitmap (fill, background picture, visible layers); null when none can be drawn.
    const QImage* backgroundImage();
    // The app icon decoded from the project's "app-icon" asset.
    const std::optional<QImage>& appIcon();

private:
    ProjectEditor& m_editor;
    WorkspaceState& m_workspace;
    platform::UserDefaults& m_defaults;
    CanvasSettings m_settings;
    std::optional<CanvasDragState> m_drag;
    QList<CanvasGuide> m_guides;
    std::optional<QRectF> m_creationRect;
    double m_pinch = 1;
    bool m_dropTargeted = false;
    bool m_focused = false;
    RenderCache m_cache;
    AppIconCache m_appIcon;
    CanvasDropHandler m_dropHandler;
};

} // namespace vantle
