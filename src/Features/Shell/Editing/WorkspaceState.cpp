/*
 * Keeps the sidebar selection it starts with and a shared export session, signalling every
 * setExport call.
 */
#include "Features/Shell/Editing/WorkspaceState.h"

namespace vantle {

WorkspaceState::WorkspaceState(SidebarItem selection, QObject* parent)
    : QObject(parent), m_selection(selection) {}

void WorkspaceState::setExport(std::shared_ptr<ExportSession> value) {
    m_export = std::move(value);
    Q_EMIT exportChanged();
}

} // namespace vantle
