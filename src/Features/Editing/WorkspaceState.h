#pragma once

#include "Features/Editing/CanvasSelection.h"
#include "Features/Editing/CanvasTool.h"
#include "Features/Editing/CoalescingTimer.h"
#include "Features/Editing/ColumnVisibility.h"
#include "Features/Editing/SidebarItem.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class ExportSession;

// The state of one window that is not part of its project: the page shown, the split view's
// columns, the design page's panels, the canvas's selection, tool and zoom, the Finder
// appearance of the preview, guides, hand-overs between pages, the window's export session (the
// one build the window runs at a time) and a transient status message. Never saved: every window
// starts from the initial values.
//
// Each field has its own change signal, emitted only when a write changes the value, so a view
// that shows the zoom is not refreshed by a gesture that writes the zoom it already has. The
// export session is the exception: every assignment is announced, also of the session already
// held, so that a page that starts a build always hears of it. Main thread only.
class WorkspaceState : public QObject {
    Q_OBJECT

public:
    // The zoom values the menus and the canvas info bar step through.
    static constexpr std::array<double, 11> kZoomSteps{0.25, 0.33, 0.5, 0.67, 0.75, 1.0,
                                                       1.25, 1.5,  2.0, 3.0,  4.0};

    // How long a status message stays when nothing else makes it give way: long enough to read a
    // sentence, short enough that it does not outstay what it was about.
    static constexpr std::chrono::milliseconds kStatusMessageLifetime{6000};

    // `home` for a window without a document, `atelier` for one with a document. `messageTimer`
    // ends a status message's lifetime; none: a QtCoalescingTimer.
    explicit WorkspaceState(SidebarItem selection, std::unique_ptr<CoalescingTimer> messageTimer = nullptr,
                            QObject* parent = nullptr);

    SidebarItem selection() const { return m_selection; }
    ColumnVisibility columnVisibility() const { return m_columnVisibility; }
    bool showInspector() const { return m_showInspector; }
    bool showLayers() const { return m_showLayers; }
    // None: nothing selected.
    std::optional<CanvasSelection> canvasSelection() const { return m_canvasSelection; }
    CanvasTool tool() const { return m_tool; }
    // Points per window point. Not clamped here: its writers keep it within the zoom steps' range.
    double zoom() const { return m_zoom; }
    bool previewDark() const { return m_previewDark; }
    bool showGuides() const { return m_showGuides; }
    // The layer whose name the layers panel is editing.
    std::optional<QUuid> renamingLayer() const { return m_renamingLayer; }
    // An app dropped on Home, waiting for Quick Create to take it.
    std::optional<QString> pendingQuickCreateApp() const { return m_pendingQuickCreateApp; }
    // A disk image handed to the Validation page, waiting to be taken.
    std::optional<QString> pendingValidationURL() const { return m_pendingValidationURL; }
    // The window's current or last export session (an export or a Finder preview).
    std::shared_ptr<ExportSession> export_() const { return m_export; }
    std::optional<QString> statusMessage() const { return m_statusMessage; }

    // Another page takes the window on, and the status message of the page left behind gives way.
    void setSelection(SidebarItem value);
    void setColumnVisibility(ColumnVisibility value) {
        assign(m_columnVisibility, value, &WorkspaceState::columnVisibilityChanged);
    }
    void setShowInspector(bool value) {
        assign(m_showInspector, value, &WorkspaceState::showInspectorChanged);
    }
    void setShowLayers(bool value) { assign(m_showLayers, value, &WorkspaceState::showLayersChanged); }
    void setCanvasSelection(const std::optional<CanvasSelection>& value) {
        assign(m_canvasSelection, value, &WorkspaceState::canvasSelectionChanged);
    }
    void setTool(CanvasTool value) { assign(m_tool, value, &WorkspaceState::toolChanged); }
    void setZoom(double value) { assign(m_zoom, value, &WorkspaceState::zoomChanged); }
    void setPreviewDark(bool value) { assign(m_previewDark, value, &WorkspaceState::previewDarkChanged); }
    void setShowGuides(bool value) { assign(m_showGuides, value, &WorkspaceState::showGuidesChanged); }
    void setRenamingLayer(const std::optional<QUuid>& value) {
        assign(m_renamingLayer, value, &WorkspaceState::renamingLayerChanged);
    }
    void setPendingQuickCreateApp(const std::optional<QString>& value) {
        assign(m_pendingQuickCreateApp, value, &WorkspaceState::pendingQuickCreateAppChanged);
    }
    void setPendingValidationURL(const std::optional<QString>& value) {
        assign(m_pendingValidationURL, value, &WorkspaceState::pendingValidationURLChanged);
    }
    // Every assignment notifies, also of the session already held. Clears or shows a session;
    // a build is started with startBuild. The status message gives way: a session's line takes
    // its place, and once a session is cleared ("Done") an older message must not come back.
    void setExport(std::shared_ptr<ExportSession> value);

    // Whether the window's session is running, whatever its purpose (an export, Quick Create, a
    // Finder preview): whatever starts a build is disabled then.
    bool buildRunning() const;
    // Why a start was refused, for callers without a text of their own.
    static QString buildRunningText();
    // The one way a window starts a build, so that it never runs two: unless the window's session
    // is running, calls `start`, which makes the session (and so starts its build), and makes that
    // the window's session. Returns false, without calling `start`, while a build runs, and says
    // buildRunningText() as the status message; true when `start` was called (a start that made
    // no session, having refused itself, changes nothing).
    bool startBuild(const std::function<std::shared_ptr<ExportSession>()>& start);
    // A message that says what just happened: it stays for kStatusMessageLifetime (again from
    // the start when written again), unless the page or the session changes first.
    void setStatusMessage(const std::optional<QString>& value);

Q_SIGNALS:
    void selectionChanged();
    void columnVisibilityChanged();
    void showInspectorChanged();
    void showLayersChanged();
    void canvasSelectionChanged();
    void toolChanged();
    void zoomChanged();
    void previewDarkChanged();
    void showGuidesChanged();
    void renamingLayerChanged();
    void pendingQuickCreateAppChanged();
    void pendingValidationURLChanged();
    void exportChanged();
    void buildRunningChanged();
    void statusMessageChanged();

private:
    // Stores the value and, when it differs from the one held, emits the field's signal.
    void updateBuildRunning();

    template <class T> void assign(T& field, const T& value, void (WorkspaceState::*changed)()) {
        if (field == value)
            return;
        field = value;
        Q_EMIT(this->*changed)();
    }

    SidebarItem m_selection;
    ColumnVisibility m_columnVisibility = ColumnVisibility::all;
    bool m_showInspector = true;
    bool m_showLayers = true;
    std::optional<CanvasSelection> m_canvasSelection = CanvasSelection::window();
    CanvasTool m_tool = CanvasTool::select;
    double m_zoom = 1.0;
    bool m_previewDark = false;
    bool m_showGuides = true;
    std::optional<QUuid> m_renamingLayer;
    std::optional<QString> m_pendingQuickCreateApp;
    std::optional<QString> m_pendingValidationURL;
    std::shared_ptr<ExportSession> m_export;
    bool m_buildRunning = false;
    std::optional<QString> m_statusMessage;
    std::unique_ptr<CoalescingTimer> m_messageTimer;
};

} // namespace vantle
