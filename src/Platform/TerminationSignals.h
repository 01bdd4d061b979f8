#pragma once

#include <QObject>

class QSocketNotifier;

namespace vantle::platform {

// A Mac application is asked to quit at logout; here the session or a service manager sends
// SIGTERM, a closed terminal SIGHUP and Ctrl+C SIGINT, whose default is to end the process at
// once, before anything that runs at quit. While this object lives, each of them ends the event
// loop instead, as a quit does: QCoreApplication::exec returns and aboutToQuit is emitted (so this
// run's preview files are removed). A second signal while the first is handled changes nothing.
// A signal that comes before that loop runs, while a question asked at the start waits in a loop
// of its own, ends that question unanswered and then the application's loop as soon as it runs
// (exec). One per process, on the main thread.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Restores the default handling.
    ~TerminationSignals() override;

    // Whether one of the signals came.
    bool received() const { return m_received; }
    // Runs the application's event loop (QCoreApplication::exec), which ends at once when a
    // signal already came.
    int exec() const;

private:
    QSocketNotifier* m_notifier = nullptr;
    bool m_received = false;
};

} // namespace vantle::platform
