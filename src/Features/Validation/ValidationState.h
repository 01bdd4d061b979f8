#pragma once

#include "Platform/CancellationToken.h"
#include "Services/BusyDiskImages.h"
#include "Services/DMGValidator.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class ProjectEditor;
class WorkspaceState;

// What the Validation page shows and does, without its widgets: the chosen DMG, the running
// validation with its progress, and the last report or error. One validation runs at a time:
// starting one cancels the one before, and whatever an older run still sends back (progress,
// report, error) is dropped by its generation, so the page never shows another file's outcome.
// A run whose token was cancelled ends as a cancellation, whatever the validator returned
// (cancelled while mounting it reports a failed mount, cancelled late an unsigned image), and
// records nothing. A run holds its file busy (BusyDiskImages) until its validator has ended, so
// that no build or signing writes the image it reads; a file another job holds is refused, and
// the refusal ends a run of another file as a new run would.
class ValidationState : public QObject {
    Q_OBJECT

public:
    // Runs on a worker thread; DMGValidator::validate in the application.
    using Validate = std::function<DMGValidator::Report(
        const QString& dmgPath, const std::optional<QString>& expectedBundleID,
        const DMGValidator::ProgressHandler& progress, const CancellationToken& cancellation)>;

    // `editor` is the window's, none without a document; held weakly.
    explicit ValidationState(ProjectEditor* editor, Validate validate = &DMGValidator::validate,
                             QObject* parent = nullptr);
    // Cancels a running validation; what it still sends is dropped.
    ~ValidationState() override;

    const std::optional<QString>& dmgPath() const { return m_dmgPath; }
    const std::optional<DMGValidator::Report>& report() const { return m_report; }
    const QStringList& progress() const { return m_progress; }
    bool running() const { return m_running; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    // The number of the latest run started; 0 before the first.
    quint64 generation() const { return m_generation; }

    bool canValidate() const { return m_dmgPath.has_value() && !m_running; }

    // The page comes on screen: a DMG handed over is taken and validated at once; otherwise,
    // with no file yet, the open project's last export is preselected when its file exists.
    void shown(WorkspaceState& workspace);

    // "Choose DMG…": the file becomes the page's and an earlier report goes; nothing starts. A
    // running validation of the file before is stopped and dropped without a word.
    void choose(const QString& dmgPath);
    // A drop or a hand-over: the file becomes the page's and is validated at once (or refused,
    // when another job holds it).
    void validate(const QString& dmgPath);
    // "Validate": validates the page's file; a running validation is cancelled first.
    void run();
    // "Cancel": the run ends when the validator notices, as a cancellation.
    void cancel();

Q_SIGNALS:
    void changed();

private:
    // Stops a running validation and forgets it: nothing it still sends is shown.
    void dropRun();
    void progressArrived(quint64 generation, const QString& message);
    void finished(quint64 generation, const std::optional<DMGValidator::Report>& report,
                  const std::optional<QString>& failure);

    QPointer<ProjectEditor> m_editor;
    Validate m_validate;
    std::optional<QString> m_dmgPath;
    QString m_runPath;
    std::optional<DMGValidator::Report> m_report;
    QStringList m_progress;
    bool m_running = false;
    std::optional<QString> m_errorText;
    quint64 m_generation = 0;
    CancellationToken m_cancellation;
    // The hold of the runs still going, which share it: a run of the same file started before the
    // last one has ended takes it over rather than be refused by it. It ends with the last of them.
    std::weak_ptr<BusyDiskImages::Claim> m_claim;
};

} // namespace vantle
