#include "Features/Exporting/ExportSession.h"

#include "DMGEngine/BuildError.h"
#include "DMGEngine/DMGBuilder.h"
#include "DMGEngine/OverallFraction.h"
#include "Features/Exporting/AbandonedWorkFolders.h"
#include "Features/Exporting/RunningBuilds.h"
#include "Platform/CancellationError.h"
#include "Platform/GUIThread.h"
#include "Services/BusyDiskImages.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <thread>

namespace vantle {

// What the two workers of one session share. It never owns the session: the last reference may
// be dropped on a worker, and a QObject must be destroyed on its own thread.
struct ExportRun {
    BuildRequest request;
    ExportSession::BuildFunction build;
    ExportSession::SuccessHandler onSuccess;
    BuildEventStream events;
    CancellationToken cancellation;
    QPointer<ExportSession> session;

    static void start(const std::shared_ptr<ExportRun>& run);
};

namespace {

// A progress the views can show: a value that is not a number, or infinite, says nothing about
// how far the step is and counts as indeterminate; the others are held between 0 and 1.
std::optional<double> showableProgress(std::optional<double> fraction) {
    if (!fraction || !std::isfinite(*fraction))
        return std::nullopt;
    return std::clamp(*fraction, 0.0, 1.0);
}

} // namespace

void ExportRun::start(const std::shared_ptr<ExportRun>& run) {
    // The output is held for the whole run, by every build whatever started it, so that no signing
    // writes the file the build replaces and no second build or validation of it starts meanwhile.
    BusyDiskImages::Claim output = BusyDiskImages::shared().claim(run->request.outputURL);
    if (!output) {
        // Called from the session's constructor: nobody listens yet, and the session starts ended.
        run->session->finish(ExportSession::Phase::failed(BusyDiskImages::refusal(run->request.outputURL)),
                             std::nullopt);
        return;
    }
    const std::uint64_t ticket = RunningBuilds::shared().begin(run->cancellation);

    // The pump: every event, in order, to the GUI thread, until the build has finished the stream.
    std::thread pump([run] {
        while (std::optional<BuildEvent> event = run->events.next()) {
            platform::postToGUIThread(
                run->session, [event = std::move(*event)](ExportSession& session) { session.handle(event); });
        }
    });

    std::thread worker([run, ticket, output = std::move(output), pump = std::move(pump)]() mutable {
        std::optional<BuildResult> result;
        ExportSession::Phase phase = ExportSession::Phase::succeeded();
        // What builds of runs that died left (a copy of an app, its images, often gigabytes) goes
        // before this build needs the room, not only at the application's next start. It never
        // stands in the build's way.
        try {
            AbandonedWorkFolders::remove(run->cancellation);
        } catch (...) {
        }
        try {
            result = run->build(run->request, run->events, run->cancellation);
        } catch (const CancellationError&) {
            phase = ExportSession::Phase::cancelled();
        } catch (...) {
            phase = ExportSession::Phase::failed(userMessage(std::current_exception()));
        }
        // The engine finishes the stream itself; a stand-in might not.
        run->events.finish();
        // Every event is posted before the end is, so the end is applied after all of them.
        pump.join();
        // Free before anyone hears of the end, so that a signing or validation started then is not
        // refused; the build no longer touches the file.
        output.release();
        // Not guarded by the session: the success handler runs even when the session is gone.
        platform::postToGUIThread(
            [session = run->session, onSuccess = std::move(run->onSuccess), phase, result] {
                if (session)
                    session->finish(phase, result);
                if (result && onSuccess)
                    onSuccess(*result);
            });
        RunningBuilds::shared().end(ticket);
    });
    worker.detach();
}

ExportSession::ExportSession(const BuildRequest& request, Purpose purpose, SuccessHandler onSuccess,
                             QObject* parent)
    : ExportSession(
          request, purpose, std::move(onSuccess),
          [](const BuildRequest& request, BuildEventStream& events, const CancellationToken& cancellation) {
              return DMGBuilder::build(request, events, cancellation);
          },
          parent) {}

ExportSession::ExportSession(const BuildRequest& request, Purpose purpose, SuccessHandler onSuccess,
                             BuildFunction build, QObject* parent)
    : QObject(parent), m_id(QUuid::createUuid()), m_purpose(purpose),
      m_fileName(QFileInfo(request.outputURL).fileName()), m_startedAt(QDateTime::currentDateTime()),
      m_plannedSteps(stepsPlannedFor(request.project.export_)), m_run(std::make_shared<ExportRun>()) {
    m_run->request = request;
    m_run->build = std::move(build);
    m_run->onSuccess = std::move(onSuccess);
    m_run->session = this;
    ExportRun::start(m_run);
}

ExportSession::~ExportSession() = default;

std::vector<BuildStep> ExportSession::stepsPlannedFor(const ExportSettings& settings) {
    std::vector<BuildStep> steps;
    for (const BuildStep step : kAllBuildSteps) {
        if (step == BuildStep::verify &&
            !(settings.verifyChecksum && settings.imageFormat != ImageFormatOption::readWrite))
            continue;
        if (step == BuildStep::mountTest && !settings.mountTest)
            continue;
        steps.push_back(step);
    }
    return steps;
}

void ExportSession::setPhase(const Phase& phase) {
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

std::optional<double> ExportSession::overallFraction() const {
    return vantle::overallFraction(m_plannedSteps, m_step, m_progress,
                                   m_phase.kind() == Phase::Kind::succeeded);
}

void ExportSession::cancel() {
    m_run->cancellation.cancel();
}

void ExportSession::handle(const BuildEvent& event) {
    switch (event.kind()) {
    case BuildEvent::Kind::step: {
        // Insertions announce themselves even when the set already held the step, as every
        // in-place change made by an event does; plain writes of an equal value announce nothing.
        const bool advances = event.buildStep() != m_step;
        if (advances)
            m_completed.insert(m_step);
        const bool progressChanges = m_progress.has_value();
        m_step = event.buildStep();
        m_progress.reset();
        if (advances)
            Q_EMIT completedChanged();
        if (advances)
            Q_EMIT stepChanged();
        if (progressChanges)
            Q_EMIT progressChanged();
        break;
    }
    case BuildEvent::Kind::progress: {
        const std::optional<double> progress = showableProgress(event.fraction());
        if (progress == m_progress)
            break;
        m_progress = progress;
        Q_EMIT progressChanged();
        break;
    }
    case BuildEvent::Kind::log:
        m_log.append(event.text());
        Q_EMIT logChanged();
        break;
    case BuildEvent::Kind::skipped:
        m_skipped.insert(event.buildStep());
        Q_EMIT skippedChanged();
        break;
    case BuildEvent::Kind::keptWorkFolder:
        m_keptWorkFolder = event.text();
        Q_EMIT leftBehindChanged();
        break;
    case BuildEvent::Kind::leftBehind:
        m_leftBehind.append(event.text());
        Q_EMIT leftBehindChanged();
        break;
    }
}

void ExportSession::finish(const Phase& phase, const std::optional<BuildResult>& result) {
    // Every field is written before anyone hears of the end, so an observer of any one signal
    // (the Export page recording the last export, say) sees the whole final state.
    const bool succeeded = phase.kind() == Phase::Kind::succeeded;
    if (succeeded)
        m_completed.insert(m_plannedSteps.begin(), m_plannedSteps.end());
    const bool phaseChanges = !(m_phase == phase);
    m_phase = phase;
    m_result = succeeded ? result : std::nullopt;
    m_finishedAt = QDateTime::currentDateTime();
    const bool progressChanges = succeeded && m_progress != 1.0;
    if (succeeded)
        m_progress = 1.0;

    if (succeeded)
        Q_EMIT completedChanged();
    if (phaseChanges)
        Q_EMIT phaseChanged();
    Q_EMIT resultChanged();
    Q_EMIT finishedAtChanged();
    if (progressChanges)
        Q_EMIT progressChanged();
}

} // namespace vantle
