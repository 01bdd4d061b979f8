#pragma once

#include "Platform/CancellationToken.h"
#include "Services/SignatureReport.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QThreadPool;

namespace vantle {

// The code signature of one file at a time, inspected on a worker for a page that shows it (the
// export pre-flight, Quick Create, the Signing page). Requests are keyed by path: asking again for
// the file already asked for changes nothing, while asking for another cancels the inspection
// under way and forgets its report, so the newest request wins even over an older inspection that
// ends later. Reports land on the GUI thread and are dropped once this object is gone.
class SignatureInspection : public QObject {
    Q_OBJECT

public:
    // Runs on a worker, any number at once; `CodeSigning::inspect` in the application.
    using Inspector = std::function<SignatureReport(const QString& path, SignatureReport::Target target,
                                                    const CancellationToken& cancellation)>;

    explicit SignatureInspection(QThreadPool& pool, QObject* parent = nullptr);
    SignatureInspection(QThreadPool& pool, Inspector inspector, QObject* parent = nullptr);
    // Cancels the inspection under way; its report is never delivered.
    ~SignatureInspection() override;

    // Inspects the file at `path` as `target`, unless that is what was asked for last. An empty
    // path only cancels and forgets, as a page does when its project has no app file.
    void request(const QString& path, SignatureReport::Target target);
    // Inspects the file asked for last once more (it may have been signed or replaced since),
    // keeping its report until the new one lands. Nothing without a file.
    void inspectAgain();
    // Cancels the inspection under way and forgets the path and the report.
    void cancel();

    // The file asked for last; empty when none.
    QString path() const { return m_path; }
    // The report of the file asked for last; none while it is being inspected and with no file.
    const std::optional<SignatureReport>& report() const { return m_report; }

Q_SIGNALS:
    void reportChanged();
    // The inspection asked for last has ended, with a report or, when it failed, with none.
    // Sent even when the report is unchanged, so a waiting page always hears the end.
    void finished();

private:
    // Inspects m_path as m_target on a worker under the current generation.
    void start();
    void stop();
    void setReport(const std::optional<SignatureReport>& report);
    void land(quint64 generation, const std::optional<SignatureReport>& report);

    QThreadPool& m_pool;
    Inspector m_inspector;
    QString m_path;
    SignatureReport::Target m_target = SignatureReport::Target::app;
    std::optional<SignatureReport> m_report;
    CancellationToken m_cancellation;
    // Counts requests, so that a report of an earlier one is told apart when it lands.
    quint64 m_generation = 0;
};

} // namespace vantle
