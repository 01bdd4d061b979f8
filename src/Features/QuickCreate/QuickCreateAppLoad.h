#pragma once

#include "Models/AppInfo.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <functional>

class QThreadPool;

namespace vantle {

class QuickCreateState;
class SignatureInspection;

// Loads a chosen app into the wizard: the bundle is inspected on a worker, then, on the GUI
// thread, recorded in the wizard's project, and then its code signature is inspected. A load may
// start while another runs (the drop zone stays usable, a hand-over comes at any time), and their
// inspections may end in any order; so only the newest load writes anything. An older load that
// ends later is dropped whole, and a signature report is taken only for the app the state holds,
// so the app, its icon and its signature always come from one load. `loadingApp` is on from the
// start of a load until the newest one has ended (its app failed, or its signature arrived).
class QuickCreateAppLoad : public QObject {
    Q_OBJECT

public:
    // Inspects the bundle away from the GUI thread; a failure is the future's exception
    // (AppInspectorError in the application). `AppInspector::inspect` in the application.
    using Inspect = std::function<QFuture<AppInfo>(const QString& bundlePath)>;

    // The application's inspectors: AppInspector and the signing tools on `pool`.
    QuickCreateAppLoad(QuickCreateState& state, QThreadPool& pool, QObject* parent = nullptr);
    // Takes `signatures` over (it becomes a child of this load).
    QuickCreateAppLoad(QuickCreateState& state, Inspect inspect, SignatureInspection* signatures,
                       QObject* parent = nullptr);

    // Starts loading the app at `bundlePath`: clears the import error and sets `loadingApp`.
    void load(const QString& bundlePath);

    // How many loads were started.
    quint64 generation() const { return m_generation; }

private:
    void landApp(quint64 generation, const QString& bundlePath, QFuture<AppInfo> inspection);
    void landSignature();

    QuickCreateState& m_state;
    Inspect m_inspect;
    SignatureInspection* m_signatures;
    // Counts loads; a result of any but the newest is dropped when it lands.
    quint64 m_generation = 0;
    // The load whose app is recorded and whose signature is awaited; 0 for none.
    quint64 m_signatureGeneration = 0;
};

} // namespace vantle
