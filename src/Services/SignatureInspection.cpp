#include "Services/SignatureInspection.h"

#include "Platform/GUIThread.h"
#include "Services/CodeSigning.h"

#include <QPointer>
#include <QThreadPool>

namespace vantle {

SignatureInspection::SignatureInspection(QThreadPool& pool, QObject* parent)
    : SignatureInspection(pool, &CodeSigning::inspect, parent) {}

SignatureInspection::SignatureInspection(QThreadPool& pool, Inspector inspector, QObject* parent)
    : QObject(parent), m_pool(pool), m_inspector(std::move(inspector)) {}

SignatureInspection::~SignatureInspection() {
    // The tools stop early; what the worker still posts finds no receiver.
    m_cancellation.cancel();
}

void SignatureInspection::request(const QString& path, SignatureReport::Target target) {
    if (path == m_path && target == m_target)
        return;
    stop();
    m_path = path;
    m_target = target;
    setReport(std::nullopt);
    if (path.isEmpty())
        return;

    start();
}

void SignatureInspection::inspectAgain() {
    if (m_path.isEmpty())
        return;
    // The report shown stays until the new one lands: a window coming back shows no flicker.
    stop();
    start();
}

void SignatureInspection::start() {
    const QString path = m_path;
    const SignatureReport::Target target = m_target;
    const quint64 generation = m_generation;
    const CancellationToken cancellation = m_cancellation;
    const QPointer<SignatureInspection> receiver(this); // taken here, on the GUI thread
    m_pool.start([path, target, generation, cancellation, receiver, inspector = m_inspector] {
        // Requests made in a burst leave only the newest to run its tools.
        if (cancellation.isCancelled())
            return;
        std::optional<SignatureReport> report;
        // Nothing may escape a worker: an exception there would end the application. An
        // inspection that failed leaves the report none, as for a file that could not be found.
        try {
            report = inspector(path, target, cancellation);
        } catch (...) {
        }
        platform::postToGUIThread(receiver, [generation, report](SignatureInspection& inspection) {
            inspection.land(generation, report);
        });
    });
}

void SignatureInspection::cancel() {
    stop();
    m_path.clear();
    setReport(std::nullopt);
}

void SignatureInspection::stop() {
    // A cancelled inspection returns what it found before it stopped: only a fresh token and a
    // new generation keep that partial report from landing.
    m_cancellation.cancel();
    m_cancellation = CancellationToken();
    ++m_generation;
}

void SignatureInspection::setReport(const std::optional<SignatureReport>& report) {
    if (report == m_report)
        return;
    m_report = report;
    Q_EMIT reportChanged();
}

void SignatureInspection::land(quint64 generation, const std::optional<SignatureReport>& report) {
    if (generation != m_generation)
        return;
    setReport(report);
    Q_EMIT finished();
}

} // namespace vantle
