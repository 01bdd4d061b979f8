#include "Features/Shell/WorkspaceState.h"

namespace vantle {

namespace {

// Stores the value and says whether it differed from the one held.
template <class T> bool replace(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

WorkspaceState::WorkspaceState(SidebarItem selection, QObject* parent)
    : QObject(parent), m_selection(selection) {}

void WorkspaceState::setSelection(SidebarItem value) {
    if (replace(m_selection, value))
        Q_EMIT selectionChanged();
}

void WorkspaceState::setColumnVisibility(ColumnVisibility value) {
    if (replace(m_columnVisibility, value))
        Q_EMIT columnVisibilityChanged();
}

void WorkspaceState::setShowInspector(bool value) {
    if (replace(m_showInspector, value))
        Q_EMIT showInspectorChanged();
}

void WorkspaceState::setShowLayers(bool value) {
    if (replace(m_showLayers, value))
        Q_EMIT showLayersChanged();
}

void WorkspaceState::setCanvasSelection(const std::optional<CanvasSelection>& value) {
    if (replace(m_canvasSelection, value))
        Q_EMIT canvasSelectionChanged();
}

void WorkspaceState::setTool(CanvasTool value) {
    if (replace(m_tool, value))
        Q_EMIT toolChanged();
}

void WorkspaceState::setZoom(double value) {
    if (replace(m_zoom, value))
        Q_EMIT zoomChanged();
}

void WorkspaceState::setPreviewDark(bool value) {
    if (replace(m_previewDark, value))
        Q_EMIT previewDarkChanged();
}

void WorkspaceState::setShowGuides(bool value) {
    if (replace(m_showGuides, value))
        Q_EMIT showGuidesChanged();
}

void WorkspaceState::setRenamingLayer(const std::optional<QUuid>& value) {
    if (replace(m_renamingLayer, value))
        Q_EMIT renamingLayerChanged();
}

void WorkspaceState::setPendingQuickCreateApp(const std::optional<QString>& value) {
    if (replace(m_pendingQuickCreateApp, value))
        Q_EMIT pendingQuickCreateAppChanged();
}

void WorkspaceState::setPendingValidationURL(const std::optional<QString>& value) {
    if (replace(m_pendingValidationURL, value))
        Q_EMIT pendingValidationURLChanged();
}

void WorkspaceState::setExport(std::shared_ptr<ExportSession> value) {
    m_export = std::move(value);
    Q_EMIT exportChanged();
}

void WorkspaceState::setStatusMessage(const std::optional<QString>& value) {
    if (replace(m_statusMessage, value))
        Q_EMIT statusMessageChanged();
}

} // namespace vantle
