/*
 * Runs the signing, notarizing and stapling of a DMG on worker threads and keeps what the page
 * shows about them on the GUI thread. sign(), notarize() and staple() each hand a body to run(),
 * which claims the DMG, sets the busy title and starts a detached thread. The body reports through
 * Progress, whose calls are posted to the GUI thread, and finish() ends the job there. Log fetches
 * go around this path with a thread and a cancellation token of their own, so they neither block a
 * job nor stop with it.
 */
#include "Features/Signing/SigningJobs.h"

#include "DMGEngine/BuildError.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Exporting/RunningBuilds.h"
#include "Features/Signing/SigningRecords.h"
#include "Platform/CancellationError.h"
#include "Platform/Error.h"
#include "Platform/GUIThread.h"
#include "Platform/Localization.h"
#include "Services/BusyDiskImages.h"
#include "Services/CodeSigning.h"
#include "Services/Notarization.h"

#include <thread>

namespace vantle {

// Holds guarded pointers and its own copy of the token, because the thread may outlive both the
// SigningJobs and the editor. Posts go to the two receivers separately, so an outcome can still
// reach the editor when the jobs object is gone.
class SigningJobs::Progress {
public:
    Progress(QPointer<SigningJobs> jobs, QPointer<ProjectEditor> editor, CancellationToken cancellation)
        : m_jobs(std::move(jobs)), m_editor(std::move(editor)), m_cancellation(std::move(cancellation)) {}

    const CancellationToken& cancellation() const { return m_cancellation; }

    // The handler captures the guarded pointer by value and not this Progress, so it stays usable
    // wherever a tool call keeps it.
    ProcessRunner::LineHandler onLine() const {
        return [jobs = m_jobs](const QString& line) {
            platform::postToGUIThread(jobs, [line](SigningJobs& receiver) { receiver.appendLine(line); });
        };
    }
    void line(const QString& text) const { onLine()(text); }
    void title(const QString& text) const {
        platform::postToGUIThread(m_jobs, [text](SigningJobs& receiver) { receiver.setBusy(text); });
    }
    void submission(const Notarization::Submission& submission) const {
        platform::postToGUIThread(
            m_jobs, [submission](SigningJobs& receiver) { receiver.setSubmission(submission); });
    }
    void fetchLog(const QString& id, const QString& profile) const {
        platform::postToGUIThread(m_jobs,
                                  [id, profile](SigningJobs& receiver) { receiver.fetchLog(id, profile); });
    }
    // Writes the outcome into the editor's project as it is when the write happens; a window
    // that closed meanwhile took its project with it.
    void record(bool (*rule)(DMGProject&, const QString&), const QString& dmg) const {
        // The rule works on a copy, and the copy is set only when the rule reports a change, so a
        // DMG that is not the last export leaves the project untouched.
        platform::postToGUIThread(m_editor, [rule, dmg](ProjectEditor& editor) {
            DMGProject project = editor.project();
            if (rule(project, dmg))
                editor.setProject(project);
        });
    }

private:
    QPointer<SigningJobs> m_jobs;
    QPointer<ProjectEditor> m_editor;
    CancellationToken m_cancellation;
};

// `editor` matters only on the first call for a workspace; later calls return the existing child
// with the editor it was made with.
SigningJobs& SigningJobs::of(WorkspaceState& workspace, ProjectEditor* editor) {
    if (auto* jobs = workspace.findChild<SigningJobs*>(QString(), Qt::FindDirectChildrenOnly))
        return *jobs;
    return *new SigningJobs(editor, &workspace);
}

SigningJobs::SigningJobs(ProjectEditor* editor, QObject* parent) : QObject(parent), m_editor(editor) {}

SigningJobs::~SigningJobs() {
    m_cancellation.cancel();
    m_logFetches.cancel();
}

// Call on the GUI thread. A refused claim sets the error text and emits changed(), but not
// jobEnded(), as no job began.
bool SigningJobs::run(const QString& title, const QString& dmg, Body body) {
    if (running())
        return false;
    BusyDiskImages::Claim claim = BusyDiskImages::shared().claim(dmg);
    if (!claim) {
        m_errorText = BusyDiskImages::refusal(dmg);
        m_log.append(QStringLiteral("✕ ") + *m_errorText);
        Q_EMIT changed();
        return false;
    }
    m_busy = title;
    m_dmg = dmg;
    m_errorText.reset();
    m_log.append(QStringLiteral("— ") + title);
    // A new token for each job, so canceling the previous one does not stop this one before it
    // starts.
    m_cancellation = CancellationToken();
    Q_EMIT changed();

    // Registered before the thread starts, so there is no moment in which the job runs without
    // RunningBuilds knowing of it.
    const std::uint64_t ticket = RunningBuilds::shared().begin(m_cancellation);
    // The claim moves into the thread, so the DMG stays claimed until the work ends, even if this
    // object is destroyed first.
    std::thread([body = std::move(body), claim = std::move(claim), ticket, jobs = QPointer<SigningJobs>(this),
                 progress = Progress(QPointer<SigningJobs>(this), m_editor, m_cancellation)]() mutable {
        std::optional<QString> failure;
        bool cancelled = false;
        try {
            body(progress);
        } catch (const CancellationError&) {
            cancelled = true;
        } catch (...) {
            failure = userMessage(std::current_exception());
        }
        // A tool killed by Cancel may report its own end: the token says what happened.
        if (progress.cancellation().isCancelled()) {
            cancelled = true;
            failure.reset();
        }
        // The file is free again only once its tool has ended.
        claim.release();
        // Posted after the body's own messages and after the release: the last lines are in the
        // log before the job ends, and a slot of jobEnded() can start a new job on the same DMG.
        platform::postToGUIThread(
            jobs, [failure, cancelled](SigningJobs& jobs) { jobs.finish(failure, cancelled); });
        RunningBuilds::shared().end(ticket);
    }).detach();
    return true;
}

void SigningJobs::finish(std::optional<QString> failure, bool cancelled) {
    if (cancelled) {
        m_log.append(localized("Canceled."));
    } else if (failure) {
        m_errorText = failure;
        m_log.append(QStringLiteral("✕ ") + *failure);
    }
    // Cleared before the signals, so slots already see running() as false. The log, the error and
    // the submission stay for the page to show.
    m_busy.reset();
    m_dmg.clear();
    Q_EMIT changed();
    Q_EMIT jobEnded();
}

bool SigningJobs::sign(const QString& dmg, const SigningIdentity& identity) {
    if (dmg.isEmpty() || identity.hash.isEmpty())
        return false;
    return run(localized("Signing DMG…"), dmg, [dmg, identity](Progress& progress) {
        CodeSigning::signDiskImage(dmg, identity, progress.onLine(), progress.cancellation());
        progress.record(&SigningRecords::recordSigned, dmg);
    });
}

bool SigningJobs::notarize(const QString& dmg, const QString& profile) {
    if (dmg.isEmpty() || profile.isEmpty())
        return false;
    return run(localized("Uploading to Apple…"), dmg, [dmg, profile](Progress& progress) {
        const Notarization::Submission uploaded =
            Notarization::submit(dmg, profile, progress.onLine(), progress.cancellation());
        // Shown before the wait begins, so the submission's id is visible while the verdict is
        // pending.
        progress.submission(uploaded);
        progress.title(localized("Waiting for Apple (usually a few minutes)…"));
        const Notarization::Submission verdict =
            Notarization::wait(uploaded.id, profile, progress.onLine(), progress.cancellation());
        progress.submission(verdict);
        // The comparison ignores case, so "accepted" passes too; with every other status the job
        // fails here and nothing is stapled.
        if (verdict.status.compare(QLatin1String("Accepted"), Qt::CaseInsensitive) != 0) {
            // Posted before the throw and run under the log token, so the fetch goes on after this
            // job has failed.
            progress.fetchLog(verdict.id, profile);
            throw Error(
                localized("Apple rejected the submission (%1). See the log below.").arg(verdict.status));
        }
        progress.title(localized("Stapling ticket…"));
        Notarization::staple(dmg, progress.onLine(), progress.cancellation());
        // Reached only when stapling did not throw, so a notarized record means that the ticket is
        // attached as well.
        progress.record(&SigningRecords::recordNotarized, dmg);
        progress.line(localized("Notarized and stapled."));
    });
}

bool SigningJobs::staple(const QString& dmg) {
    if (dmg.isEmpty())
        return false;
    return run(localized("Stapling ticket…"), dmg, [dmg](Progress& progress) {
        Notarization::staple(dmg, progress.onLine(), progress.cancellation());
    });
}

// Several fetches may run at once. They share m_logFetches, which cancel() leaves alone.
void SigningJobs::fetchLog(const QString& submissionID, const QString& profile) {
    if (submissionID.isEmpty() || profile.isEmpty())
        return;
    const std::uint64_t ticket = RunningBuilds::shared().begin(m_logFetches);
    std::thread([submissionID, profile, ticket, cancellation = m_logFetches,
                 jobs = QPointer<SigningJobs>(this)] {
        try {
            const QString text = Notarization::log(submissionID, profile, cancellation);
            QStringList lines;
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                if (!line.isEmpty())
                    lines.append(line);
            }
            platform::postToGUIThread(jobs, [lines](SigningJobs& receiver) {
                for (const QString& line : lines)
                    receiver.m_log.append(line);
                // One signal for the whole batch, so a long log causes a single refresh.
                Q_EMIT receiver.changed();
            });
        } catch (...) {
            // A log that cannot be fetched shows nothing; the job's own message stands.
        }
        RunningBuilds::shared().end(ticket);
    }).detach();
}

// Only sets the token. The job stays busy until its thread has ended and finish() has run.
void SigningJobs::cancel() {
    m_cancellation.cancel();
}

void SigningJobs::appendLine(const QString& line) {
    m_log.append(line);
    Q_EMIT changed();
}

// A title that arrives while idle is ignored, so it cannot make an ended job look busy again.
void SigningJobs::setBusy(const QString& title) {
    if (!m_busy || *m_busy == title)
        return;
    m_busy = title;
    Q_EMIT changed();
}

void SigningJobs::setSubmission(const Notarization::Submission& submission) {
    m_submission = submission;
    Q_EMIT changed();
}

} // namespace vantle
