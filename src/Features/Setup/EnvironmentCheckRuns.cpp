/*
 * Runs the checks on a pool thread and brings the result back to the GUI thread. start() gives
 * each run a number and a new cancellation token, and finished() stores a result only if its
 * number is still the newest. Listeners get changed() at both ends.
 */
#include "Features/Setup/EnvironmentCheckRuns.h"

#include "Platform/GUIThread.h"

#include <QPointer>
#include <QThreadPool>

namespace vantle {

EnvironmentCheckRuns::EnvironmentCheckRuns(EnvironmentChecks::Probes probes, QObject* parent)
    : QObject(parent), m_probes(std::move(probes)) {}

EnvironmentCheckRuns::~EnvironmentCheckRuns() {
    // The wizard has gone: its running tools stop, and their result has no one to reach.
    m_cancellation.cancel();
}

void EnvironmentCheckRuns::start(const QString& profile, Shown shown) {
    m_cancellation.cancel();
    m_cancellation = CancellationToken();
    // Cancelling cannot recall a result already posted, so finished() compares this number as
    // well.
    const quint64 generation = ++m_generation;
    m_running = true;
    m_runningProfile = profile;
    if (shown == Shown::clear)
        m_checks.reset();
    // The worker holds copies and a QPointer, as this object may be deleted meanwhile.
    QThreadPool::globalInstance()->start([probes = m_probes, profile, cancellation = m_cancellation,
                                          generation, runs = QPointer<EnvironmentCheckRuns>(this)] {
        const EnvironmentChecks checks = EnvironmentChecks::run(profile, probes, cancellation);
        if (cancellation.isCancelled())
            return;
        platform::postToGUIThread(
            runs, [generation, checks](EnvironmentCheckRuns& self) { self.finished(generation, checks); });
    });
    Q_EMIT changed();
}

std::optional<QString> EnvironmentCheckRuns::profileBeingChecked() const {
    if (!m_running)
        return std::nullopt;
    return m_runningProfile;
}

void EnvironmentCheckRuns::finished(quint64 generation, const EnvironmentChecks& checks) {
    if (generation != m_generation)
        return;
    m_running = false;
    m_checks = checks;
    Q_EMIT changed();
}

} // namespace vantle
