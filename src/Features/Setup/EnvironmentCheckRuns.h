#pragma once

#include "Features/Setup/EnvironmentChecks.h"

#include <QObject>
#include <optional>

namespace vantle {

// The setup wizard's checks of this computer, run on a worker so the tools never hold up the
// window. Only the newest run counts: starting one cancels the run before it (its tools are
// stopped) and a result that a newer run has overtaken is dropped, so an old run that finishes
// late never replaces a newer answer. Main thread only.
class EnvironmentCheckRuns : public QObject {
    Q_OBJECT

public:
    explicit EnvironmentCheckRuns(EnvironmentChecks::Probes probes, QObject* parent = nullptr);
    ~EnvironmentCheckRuns() override;

    // How a new run treats the rows shown until it finishes.
    enum class Shown { keep, clear };
    // Starts a check of `profile` (the one stored now).
    void start(const QString& profile, Shown shown);

    // The result of the newest run that finished, unless a run started since with Shown::clear.
    const std::optional<EnvironmentChecks>& checks() const { return m_checks; }
    bool running() const { return m_running; }
    // The profile the newest run tests, while it runs; none when no run is going.
    std::optional<QString> profileBeingChecked() const;
    // How many runs were started.
    quint64 generation() const { return m_generation; }

Q_SIGNALS:
    // checks() or running() changed.
    void changed();

private:
    void finished(quint64 generation, const EnvironmentChecks& checks);

    EnvironmentChecks::Probes m_probes;
    std::optional<EnvironmentChecks> m_checks;
    CancellationToken m_cancellation;
    quint64 m_generation = 0;
    bool m_running = false;
    QString m_runningProfile;
};

} // namespace vantle
