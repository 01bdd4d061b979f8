/*
 * Holds what the wizard's steps share and announces each change, so the steps talk through it and
 * not to each other. Most setters go through assign(), which stays silent when the value is equal;
 * that also ends loops in which a listener writes back what it has just read. setSession()
 * announces unconditionally and forwards the session's phase changes as sessionChanged.
 */
#include "Features/QuickCreate/QuickCreateState.h"

#include "Features/Exporting/ExportSession.h"

namespace vantle {

namespace {

template <class T, class Owner>
void assign(Owner* owner, T& field, const T& value, void (Owner::*changed)()) {
    if (field == value)
        return;
    field = value;
    Q_EMIT(owner->*changed)();
}

} // namespace

QuickCreateState::QuickCreateState(DMGProject fresh, QObject* parent)
    : QObject(parent), m_project(std::move(fresh)) {}

bool QuickCreateState::sessionRunning() const {
    return m_session && m_session->phase().kind() == ExportSession::Phase::Kind::running;
}

// A running export pins the wizard to its current step. setStep() does not ask this, so callers
// must.
bool QuickCreateState::canGo(QuickCreateStep target) const {
    if (sessionRunning())
        return target == m_step;
    return target == QuickCreateStep::importApp || hasApp();
}

void QuickCreateState::setStep(QuickCreateStep value) {
    assign(this, m_step, value, &QuickCreateState::stepChanged);
}

void QuickCreateState::setProject(const DMGProject& value) {
    assign(this, m_project, value, &QuickCreateState::projectChanged);
}

void QuickCreateState::setApp(const DMGProject& projectWithApp, const QString& appPath) {
    // Both are stored before either is announced, so a listener never sees one without the other.
    const bool pathChanged = m_appPath != appPath;
    m_appPath = appPath;
    setProject(projectWithApp);
    if (pathChanged)
        Q_EMIT appPathChanged();
}

void QuickCreateState::clearApp() {
    // A copy is edited because setProject() compares with m_project; changed in place, the two
    // would be equal and nothing would be announced.
    DMGProject without = m_project;
    without.app.reset();
    const bool hadPath = m_appPath.has_value();
    m_appPath.reset();
    setProject(without);
    if (hadPath)
        Q_EMIT appPathChanged();
}

void QuickCreateState::setSignature(const std::optional<SignatureReport>& value) {
    assign(this, m_signature, value, &QuickCreateState::signatureChanged);
}

void QuickCreateState::setImportError(const std::optional<QString>& value) {
    assign(this, m_importError, value, &QuickCreateState::importErrorChanged);
}

void QuickCreateState::setLoadingApp(bool value) {
    assign(this, m_loadingApp, value, &QuickCreateState::loadingAppChanged);
}

void QuickCreateState::setSession(std::shared_ptr<ExportSession> value) {
    // A replaced session may still run, and its phases must no longer be reported as the wizard's.
    if (m_session)
        disconnect(m_session.get(), nullptr, this, nullptr);
    m_session = std::move(value);
    watchSession();
    Q_EMIT sessionChanged();
}

void QuickCreateState::watchSession() {
    if (m_session)
        connect(m_session.get(), &ExportSession::phaseChanged, this, &QuickCreateState::sessionChanged);
}

void QuickCreateState::reset(const DMGProject& fresh) {
    // The session goes first, so listeners to the changes below no longer find the old export.
    setSession(nullptr);
    const bool hadPath = m_appPath.has_value();
    m_appPath.reset();
    setProject(fresh);
    if (hadPath)
        Q_EMIT appPathChanged();
    setSignature(std::nullopt);
    setStep(QuickCreateStep::importApp);
}

} // namespace vantle
