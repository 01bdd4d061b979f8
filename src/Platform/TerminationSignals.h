#pragma once

#include <QObject>

class QSocketNotifier;

namespace vantle::platform {

// A Mac application is asked to quit at logout; here the session or a service manager sends
// SIGTERM, a closed terminal SIGHUP and Ctrl+C SIGINT, whose default is to end the process at
// once, before anything that runs at quit. While this object lives, each of them ends the event
// loop instead, as a quit does: QCoreApplication::exec returns and aboutToQuit is emitted (so this
// run's preview files are removed). A second signal while the first is handled changes nothing.
// One per process, on the main thread.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Restores the default handling.
    ~TerminationSignals() override;

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vantle::platform
