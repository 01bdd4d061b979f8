#include "Features/QuickCreate/QuickCreateAppLoad.h"

#include "AppBundle/AppInspector.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Platform/Error.h"
#include "Platform/Localization.h"
#include "Services/SignatureInspection.h"

#include <QFutureWatcher>

namespace vantle {

QuickCreateAppLoad::QuickCreateAppLoad(QuickCreateState& state, QThreadPool& pool, QObject* parent)
    : QuickCreateAppLoad(state, &AppInspector::inspect, new SignatureInspection(pool), parent) {}

QuickCreateAppLoad::QuickCreateAppLoad(QuickCreateState& state, Inspect inspect,
                                       SignatureInspection* signatures, QObject* parent)
    : QObject(parent), m_state(state), m_inspect(std::move(inspect)), m_signatures(signatures) {
    m_signatures->setParent(this);
    // On `finished`, not on a changed report: a failed inspection changes nothing and must still end
    // the load.
    connect(m_signatures, &SignatureInspection::finished, this, &QuickCreateAppLoad::landSignature);
}

void QuickCreateAppLoad::load(const QString& bundlePath) {
    const quint64 generation = ++m_generation;
    m_state.setLoadingApp(true);
    m_state.setImportError(std::nullopt);

    auto* watcher = new QFutureWatcher<AppInfo>(this);
    connect(watcher, &QFutureWatcher<AppInfo>::finished, this, [this, watcher, generation, bundlePath] {
        watcher->deleteLater();
        landApp(generation, bundlePath, watcher->future());
    });
    watcher->setFuture(m_inspect(bundlePath));
}

void QuickCreateAppLoad::landApp(quint64 generation, const QString& bundlePath, QFuture<AppInfo> inspection) {
    // A newer load has started: its result alone may reach the wizard.
    if (generation != m_generation)
        return;

    std::optional<AppInfo> info;
    QString failure = localized("The app could not be inspected.");
    try {
        inspection.waitForFinished(); // rethrows the inspector's failure
        if (inspection.resultCount() > 0)
            info = inspection.result();
    } catch (const Error& error) {
        failure = error.message();
    } catch (...) {
    }
    if (!info) {
        // The app chosen before stays chosen, with its signature.
        m_state.setImportError(failure);
        m_state.setLoadingApp(false);
        return;
    }

    DMGProject project = m_state.project();
    project.setApp(*info);
    m_state.setApp(project, bundlePath);
    m_state.setSignature(std::nullopt);
    m_signatureGeneration = generation;
    // Asked anew even for the file asked for last: the app may have been replaced since.
    m_signatures->cancel();
    m_signatures->request(bundlePath, SignatureReport::Target::app);
}

void QuickCreateAppLoad::landSignature() {
    // A failed inspection lands as no report: the app stays without a signature shown.
    const std::optional<SignatureReport>& report = m_signatures->report();
    // "Change…" or a newer app may have come meanwhile: the report is only for the app it names.
    if (m_state.appPath() == m_signatures->path())
        m_state.setSignature(report);
    if (m_signatureGeneration == m_generation)
        m_state.setLoadingApp(false);
}

} // namespace vantle
