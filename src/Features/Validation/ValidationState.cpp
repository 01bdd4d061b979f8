#include "Features/Validation/ValidationState.h"

#include "DMGEngine/BuildError.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Exporting/RunningBuilds.h"
#include "Features/Validation/LastExportVerification.h"
#include "Platform/CancellationError.h"
#include "Platform/CanonicalPath.h"
#include "Platform/GUIThread.h"
#include "Platform/Localization.h"
#include "Services/BusyDiskImages.h"

#include <QFileInfo>
#include <QThreadPool>

namespace vantle {

ValidationState::ValidationState(ProjectEditor* editor, Validate validate, QObject* parent)
    : QObject(parent), m_editor(editor), m_validate(std::move(validate)) {}

ValidationState::~ValidationState() {
    m_cancellation.cancel();
}

void ValidationState::shown(WorkspaceState& workspace) {
    if (const std::optional<QString> handedOver = workspace.pendingValidationURL()) {
        workspace.setPendingValidationURL(std::nullopt);
        validate(*handedOver);
        return;
    }
    if (m_dmgPath || !m_editor)
        return;
    const std::optional<ExportRecord>& last = m_editor->project().lastExport;
    if (last && QFileInfo::exists(last->path)) {
        m_dmgPath = last->path;
        Q_EMIT changed();
    }
}

void ValidationState::dropRun() {
    if (!m_running)
        return;
    m_cancellation.cancel();
    ++m_generation;
    m_running = false;
}

void ValidationState::choose(const QString& dmgPath) {
    // A run of the file before would report under this file's name: it is stopped and forgotten.
    dropRun();
    m_dmgPath = dmgPath;
    m_report.reset();
    Q_EMIT changed();
}

void ValidationState::validate(const QString& dmgPath) {
    m_dmgPath = dmgPath;
    run();
}

void ValidationState::run() {
    if (!m_dmgPath)
        return;
    // A DMG that a build or a signing is writing would be read half-written.
    std::shared_ptr<BusyDiskImages::Claim> claim = m_claim.lock();
    if (!claim || claim->key() != platform::canonicalPath(*m_dmgPath)) {
        BusyDiskImages::Claim taken = BusyDiskImages::shared().claim(*m_dmgPath);
        if (!taken) {
            // The page names this file now: a run of another one, or its report, would show under
            // its name. The refusal is this file's outcome, as a failure would be.
            dropRun();
            m_report.reset();
            m_progress.clear();
            m_errorText = BusyDiskImages::refusal(*m_dmgPath);
            Q_EMIT changed();
            return;
        }
        claim = std::make_shared<BusyDiskImages::Claim>(std::move(taken));
        m_claim = claim;
    }
    // Only the newest run may speak: the one before is stopped and its outcome dropped.
    m_cancellation.cancel();
    m_cancellation = CancellationToken();
    const quint64 generation = ++m_generation;
    const QString path = *m_dmgPath;
    m_runPath = path;
    m_running = true;
    m_report.reset();
    m_errorText.reset();
    m_progress.clear();
    std::optional<QString> expectedBundleID;
    if (m_editor && m_editor->project().app)
        expectedBundleID = m_editor->project().app->bundleIdentifier;
    Q_EMIT changed();

    // Quitting stops the validation and waits for it, as for a build: it unmounts what it mounted.
    const std::uint64_t ticket = RunningBuilds::shared().begin(m_cancellation);
    QThreadPool::globalInstance()->start([validate = m_validate, path, expectedBundleID,
                                          cancellation = m_cancellation, generation, ticket, claim,
                                          receiver = QPointer<ValidationState>(this)]() mutable {
        const auto progress = [&](const QString& message) {
            platform::postToGUIThread(receiver, [generation, message](ValidationState& state) {
                state.progressArrived(generation, message);
            });
        };
        std::optional<DMGValidator::Report> report;
        std::optional<QString> failure;
        try {
            report = validate(path, expectedBundleID, progress, cancellation);
        } catch (const CancellationError&) {
            // Reported as a cancellation below, by the token.
        } catch (...) {
            failure = userMessage(std::current_exception());
        }
        // This run no longer reads the file: free once no other run of it holds it either.
        claim.reset();
        platform::postToGUIThread(receiver, [generation, report = std::move(report),
                                             failure = std::move(failure)](ValidationState& state) {
            state.finished(generation, report, failure);
        });
        RunningBuilds::shared().end(ticket);
    });
}

void ValidationState::cancel() {
    m_cancellation.cancel();
}

void ValidationState::progressArrived(quint64 generation, const QString& message) {
    if (generation != m_generation || !m_running)
        return;
    m_progress.append(message);
    Q_EMIT changed();
}

void ValidationState::finished(quint64 generation, const std::optional<DMGValidator::Report>& report,
                               const std::optional<QString>& failure) {
    if (generation != m_generation)
        return;
    m_running = false;
    // The token decides, not what came back: a validator stopped while mounting reports a
    // failed mount, stopped late an unsigned image, and neither was checked.
    if (m_cancellation.isCancelled()) {
        m_errorText = localized("Validation was canceled.");
    } else if (report) {
        m_report = report;
        // The file checked is the one the run started with; the project the one current now.
        if (m_editor) {
            DMGProject project = m_editor->project();
            if (LastExportVerification::record(project, m_runPath, report->passed()))
                m_editor->setProject(project);
        }
    } else {
        m_errorText = failure.value_or(localized("Validation was canceled."));
    }
    Q_EMIT changed();
}

} // namespace vantle
