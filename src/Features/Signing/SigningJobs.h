#pragma once

#include "Features/Signing/ActivityLog.h"
#include "Platform/CancellationToken.h"
#include "Services/NotarizationSubmission.h"
#include "Services/SigningIdentity.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace vantle {

class ProjectEditor;
class WorkspaceState;

// The Signing page's jobs of one window (sign a DMG; notarize, wait and staple; staple alone;
// fetch Apple's log) with what they show: the running job's title, the last error, the latest
// submission and the activity log. The window owns it, not the page, which is made anew on every
// visit: a page made while a job runs shows that job, and what a job sends back after the page is
// gone lands here. One job at a time per window; a DMG that any job of the application is busy
// with is refused (BusyDiskImages). Every job takes its DMG, identity and profile when it starts
// and uses only those; each is cancelled and awaited when the application quits, like a build.
class SigningJobs : public QObject {
    Q_OBJECT

public:
    // The window's jobs, made on first use as a child of its workspace. `editor` is the window's,
    // none without a document; the jobs record their outcome in its last export.
    static SigningJobs& of(WorkspaceState& workspace, ProjectEditor* editor);

    explicit SigningJobs(ProjectEditor* editor, QObject* parent = nullptr);
    // Cancels the running job and log fetches; whatever they still send is dropped.
    ~SigningJobs() override;

    // The title of the running job; none while idle.
    const std::optional<QString>& busy() const { return m_busy; }
    bool running() const { return m_busy.has_value(); }
    // The DMG of the running job; empty while idle.
    const QString& runningDMG() const { return m_dmg; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    const std::optional<Notarization::Submission>& submission() const { return m_submission; }
    const ActivityLog& log() const { return m_log; }

    // Start the jobs. False when nothing started: a job of this window runs, or another job of the
    // application is busy with the DMG (which is then said in the error text and the log).
    bool sign(const QString& dmg, const SigningIdentity& identity);
    bool notarize(const QString& dmg, const QString& profile);
    bool staple(const QString& dmg);
    // Appends Apple's log of the submission; independent of the jobs, silent when it fails.
    void fetchLog(const QString& submissionID, const QString& profile);
    // Stops the running job: its tool is terminated and the log says "Canceled.".
    void cancel();

    // Adds one line to the activity log (GUI thread).
    void appendLine(const QString& line);

Q_SIGNALS:
    void changed();
    // A job has ended, however it ended; its DMG may have changed.
    void jobEnded();

private:
    // What a job's body can do from its worker thread; each call reaches the GUI thread in order.
    class Progress;
    using Body = std::function<void(Progress& progress)>;

    bool run(const QString& title, const QString& dmg, Body body);
    void finish(std::optional<QString> failure, bool cancelled);
    void setBusy(const QString& title);
    void setSubmission(const Notarization::Submission& submission);

    QPointer<ProjectEditor> m_editor;
    std::optional<QString> m_busy;
    QString m_dmg;
    std::optional<QString> m_errorText;
    std::optional<Notarization::Submission> m_submission;
    ActivityLog m_log;
    CancellationToken m_cancellation;
    CancellationToken m_logFetches;
};

} // namespace vantle
