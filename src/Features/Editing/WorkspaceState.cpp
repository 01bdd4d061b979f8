#include "Features/Editing/WorkspaceState.h"

#include "Features/Editing/QtCoalescingTimer.h"
#include "Features/Exporting/ExportSession.h"
#include "Platform/Localization.h"

namespace vantle {

WorkspaceState::WorkspaceState(SidebarItem selection, std::unique_ptr<CoalescingTimer> messageTimer,
                               QObject* parent)
    : QObject(parent), m_selection(selection),
      m_messageTimer(messageTimer ? std::move(messageTimer) : std::make_unique<QtCoalescingTimer>()) {}

void WorkspaceState::setSelection(SidebarItem value) {
    if (value == m_selection)
        return;
    // Cleared first: a page that says something as it opens keeps its message.
    setStatusMessage(std::nullopt);
    assign(m_selection, value, &WorkspaceState::selectionChanged);
}

void WorkspaceState::setStatusMessage(const std::optional<QString>& value) {
    if (value)
        m_messageTimer->start(kStatusMessageLifetime, [this] { setStatusMessage(std::nullopt); });
    else
        m_messageTimer->cancel();
    assign(m_statusMessage, value, &WorkspaceState::statusMessageChanged);
}

void WorkspaceState::setExport(std::shared_ptr<ExportSession> value) {
    setStatusMessage(std::nullopt);
    if (value && value != m_export)
        connect(value.get(), &ExportSession::phaseChanged, this, &WorkspaceState::updateBuildRunning);
    if (m_export && m_export != value)
        disconnect(m_export.get(), nullptr, this, nullptr);
    m_export = std::move(value);
    Q_EMIT exportChanged();
    updateBuildRunning();
}

bool WorkspaceState::buildRunning() const {
    return m_export && m_export->phase().kind() == ExportSession::Phase::Kind::running;
}

QString WorkspaceState::buildRunningText() {
    return localized("A build is running in this window.");
}

bool WorkspaceState::startBuild(const std::function<std::shared_ptr<ExportSession>()>& start) {
    // Said in the window's status bar, below whatever was used to start, so a refused start never
    // passes in silence.
    if (buildRunning()) {
        setStatusMessage(buildRunningText());
        return false;
    }
    std::shared_ptr<ExportSession> session = start();
    if (!session)
        return true;
    // Planning may ask its questions in a nested event loop; should another build have started
    // meanwhile, this one gives way rather than leave that one running without its panel.
    if (buildRunning()) {
        session->cancel();
        setStatusMessage(buildRunningText());
        return false;
    }
    setExport(std::move(session));
    return true;
}

void WorkspaceState::updateBuildRunning() {
    const bool running = buildRunning();
    if (running == m_buildRunning)
        return;
    m_buildRunning = running;
    Q_EMIT buildRunningChanged();
}

} // namespace vantle
