#pragma once

#include "DMGEngine/BuildEvent.h"
#include "DMGEngine/BuildEventStream.h"
#include "DMGEngine/BuildRequest.h"
#include "DMGEngine/BuildResult.h"
#include "DMGEngine/BuildStep.h"
#include "Models/ExportSettings.h"
#include "Platform/CancellationToken.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vantle {

struct ExportRun;

// One run of the build engine as the pages see it. Creating a session starts the build at once on
// a worker, which holds the output file busy (BusyDiskImages) until the build has ended; when
// another job holds that file, the session starts failed with the refusal instead; a pump thread drains the
// build's event stream and posts every event, queued, to the GUI thread, where the session applies it and
// announces each field that really changed. The end of the run (phase, result, finish time) is recorded only
// after every event was applied, and the success handler runs after that.
//
// The session lives on the GUI thread and may be destroyed at any time: the workers hold it only
// weakly, the build runs to its end, later events are dropped, and the success handler still
// receives the result.
class ExportSession : public QObject {
    Q_OBJECT

public:
    enum class Purpose {
        export_,       // a DMG the user asked for
        finderPreview, // a temporary DMG built to be looked at
    };

    // Where the run stands; a failure carries the message to show.
    class Phase {
    public:
        enum class Kind { running, succeeded, cancelled, failed };

        static Phase running() { return Phase(Kind::running, {}); }
        static Phase succeeded() { return Phase(Kind::succeeded, {}); }
        static Phase cancelled() { return Phase(Kind::cancelled, {}); }
        static Phase failed(const QString& message) { return Phase(Kind::failed, message); }

        Kind kind() const { return m_kind; }
        // The failure's message; empty for the other phases.
        const QString& message() const { return m_message; }

        bool operator==(const Phase&) const = default;

    private:
        Phase(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}
        Kind m_kind;
        QString m_message;
    };

    // What runs the build: DMGBuilder::build, or a stand-in. It runs on a worker, reports on the
    // stream, and throws CancellationError when stopped through the token.
    using BuildFunction =
        std::function<BuildResult(const BuildRequest&, BuildEventStream&, const CancellationToken&)>;
    using SuccessHandler = std::function<void(const BuildResult&)>;

    // Starts the build with the engine. Call on the GUI thread.
    ExportSession(const BuildRequest& request, Purpose purpose, SuccessHandler onSuccess,
                  QObject* parent = nullptr);
    // Starts the build with `build` in place of the engine.
    ExportSession(const BuildRequest& request, Purpose purpose, SuccessHandler onSuccess, BuildFunction build,
                  QObject* parent = nullptr);
    ~ExportSession() override;

    // The steps a build of these settings lists, in build order: all eleven, without `verify`
    // unless the checksum is verified on an image that is not read/write, and without
    // `mountTest` unless it runs.
    static std::vector<BuildStep> stepsPlannedFor(const ExportSettings& settings);

    const QUuid& id() const { return m_id; }
    Purpose purpose() const { return m_purpose; }
    // The output file's own name, without its folder.
    const QString& fileName() const { return m_fileName; }
    const QDateTime& startedAt() const { return m_startedAt; }
    const std::vector<BuildStep>& plannedSteps() const { return m_plannedSteps; }

    const Phase& phase() const { return m_phase; }
    // Callers may set the phase too; an equal value announces nothing.
    void setPhase(const Phase& phase);
    BuildStep step() const { return m_step; }
    const std::set<BuildStep>& completed() const { return m_completed; }
    const std::set<BuildStep>& skipped() const { return m_skipped; }
    // The current step's progress from 0 to 1; none is indeterminate.
    std::optional<double> progress() const { return m_progress; }
    const QStringList& log() const { return m_log; }
    const std::optional<BuildResult>& result() const { return m_result; }
    const std::optional<QDateTime>& finishedAt() const { return m_finishedAt; }
    // Where a failed build kept its work folder, as the request asked; none otherwise.
    const std::optional<QString>& keptWorkFolder() const { return m_keptWorkFolder; }
    // What the build's clean-up could not remove, in the order the engine reported it.
    const QStringList& leftBehind() const { return m_leftBehind; }

    // How much of the planned work is done, 0 to 1 (the engine's overallFraction rule).
    std::optional<double> overallFraction() const;

    // Stops the build; the phase becomes cancelled once the build has cleaned up and ended.
    // Changes nothing itself; after the end, or a second time, it has no effect.
    void cancel();

Q_SIGNALS:
    void phaseChanged();
    void stepChanged();
    void completedChanged();
    void skippedChanged();
    void progressChanged();
    void logChanged();
    void resultChanged();
    void finishedAtChanged();
    void leftBehindChanged(); // the kept work folder or what the clean-up could not remove

private:
    friend struct ExportRun;
    void handle(const BuildEvent& event);
    void finish(const Phase& phase, const std::optional<BuildResult>& result);

    QUuid m_id;
    Purpose m_purpose;
    QString m_fileName;
    QDateTime m_startedAt;
    std::vector<BuildStep> m_plannedSteps;

    Phase m_phase = Phase::running();
    BuildStep m_step = BuildStep::prepare;
    std::set<BuildStep> m_completed;
    std::set<BuildStep> m_skipped;
    std::optional<double> m_progress;
    QStringList m_log;
    std::optional<BuildResult> m_result;
    std::optional<QDateTime> m_finishedAt;
    std::optional<QString> m_keptWorkFolder;
    QStringList m_leftBehind;

    std::shared_ptr<ExportRun> m_run;
};

} // namespace vantle
