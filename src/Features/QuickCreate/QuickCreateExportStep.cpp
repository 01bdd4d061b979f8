/*
 * Keeps one slot of the page in step with the wizard's session: the options form without one, a
 * progress panel while it runs, a result panel once it has ended. start() has the window call
 * planBuild(), then stores the session in QuickCreateState, whose sessionChanged leads back to
 * showSession(). That signal also reports each change of phase, so showSession() compares session
 * and phase with what it last showed before it rebuilds. m_canStart holds the answer last
 * announced, which lets canStartChanged() follow real changes.
 */
#include "Features/QuickCreate/QuickCreateExportStep.h"

#include "Components/BuildResultPanel.h"
#include "Components/PageHeader.h"
#include "Components/SaveTemplateSheet.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/ValidationHandOver.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/ExportOptions/ExportOptionsForm.h"
#include "Features/Exporting/PlannedBuild.h"
#include "Features/Exporting/SessionPanels.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Platform/Localization.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vantle {

namespace {

QuickCreateExportStep::Outside withDesktopDefaults(QuickCreateExportStep::Outside outside, QWidget* step,
                                                   TemplateLibrary& templates) {
    fillDesktopDefaults(outside, step);
    // The function holds the step as a plain pointer and the library by reference, so the library
    // must outlive the step.
    if (!outside.saveAsTemplate)
        outside.saveAsTemplate = [step, &templates](const DMGProject& project) {
            auto* sheet = new SaveTemplateSheet(project, templates, step);
            // open() returns at once, so the sheet has to delete itself; otherwise each click
            // would leave one more closed sheet as a child of the step.
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            sheet->open();
        };
    if (!outside.freshProject)
        outside.freshProject = [] { return AppServices::newProjectTemplate(); };
    return outside;
}

} // namespace

QuickCreateExportStep::QuickCreateExportStep(QuickCreateState& state, WorkspaceState& workspace,
                                             TemplateLibrary& templates, Outside outside, QWidget* parent)
    : QWidget(parent), m_state(state), m_workspace(workspace),
      m_outside(withDesktopDefaults(std::move(outside), this, templates)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new PageHeader(
        localized("Export"), localized("Creates the DMG, then checks it by mounting it like a user would.")));
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(16);
    column->addLayout(m_content);
    column->addStretch(1);

    connect(&m_state, &QuickCreateState::sessionChanged, this, &QuickCreateExportStep::showSession);
    // A changed project updates the form in place, so it is not rebuilt under the user's hands.
    // Edits made in the form come back this way too, through setProject(). While a session is
    // shown there is no form, and m_options is null.
    connect(&m_state, &QuickCreateState::projectChanged, this, [this] {
        if (m_options) {
            m_options->setFileName(m_state.project().resolvedFileName());
            m_options->refresh();
        }
        updateCanStart();
    });
    connect(&m_workspace, &WorkspaceState::buildRunningChanged, this, &QuickCreateExportStep::updateCanStart);
    showSession();
    m_canStart = canStart();
}

// A finished session blocks a new build as well: "Done" or "Create Another" has to clear it first.
// The path is tested beside the app because planBuild() dereferences it.
bool QuickCreateExportStep::canStart() const {
    return m_state.hasApp() && m_state.appPath() && !m_state.session() && !m_workspace.buildRunning();
}

void QuickCreateExportStep::updateCanStart() {
    const bool now = canStart();
    if (now == m_canStart)
        return;
    // Stored before the signal, so a listener that leads back here finds nothing changed and the
    // signal is not sent twice.
    m_canStart = now;
    Q_EMIT canStartChanged();
}

bool QuickCreateExportStep::start() {
    if (!canStart())
        return false;
    // The lambda below fills this local by reference, so it has to run before startBuild()
    // returns.
    std::shared_ptr<ExportSession> made;
    // One build per window: the window refuses while its session runs, whatever started it.
    const bool started = m_workspace.startBuild([this, &made] {
        made = planBuild();
        return made;
    });
    // A declined destination leaves `made` null; the wizard's session then stays unset and the
    // options form stays up.
    if (!started || !made)
        return false;
    // This announces sessionChanged, so the form has already given way to the session's panel when
    // start() returns.
    m_state.setSession(made);
    return true;
}

std::shared_ptr<ExportSession> QuickCreateExportStep::planBuild() {
    const std::optional<BuildRequest> request = PlannedBuild::request(
        [this] { return m_state.project(); }, *m_state.appPath(), m_outside.chooseOutput, m_outside.alert);
    if (!request)
        return nullptr;
    // The wizard's design belongs to no document: a finished build records nothing anywhere.
    const ExportSession::SuccessHandler recordNothing = [](const BuildResult&) {};
    return PlannedBuild::start(*request, recordNothing, m_outside.build);
}

void QuickCreateExportStep::showSession() {
    const std::shared_ptr<ExportSession>& session = m_state.session();
    const std::optional<ExportSession::Phase::Kind> phase =
        session ? std::optional(session->phase().kind()) : std::nullopt;
    // A weak_ptr to a destroyed session locks to null, just like one that was never set. The phase
    // tells the two apart: after a success m_shownPhase still holds `succeeded`, while no session
    // gives nullopt, so the old result panel is replaced by the form.
    const bool sameSession = session == m_shownSession.lock() && (session || m_shownSession.expired());
    if (m_shown && sameSession && phase == m_shownPhase)
        return;
    updateCanStart();

    // Asked before hide(), because hiding a widget takes the focus away from it and its children.
    const bool hadFocus = m_shown && m_shown->isAncestorOf(QApplication::focusWidget());
    if (m_shown) {
        // A panel's own button may be the one asking ("Done"), so it goes once its signal has returned.
        m_shown->hide();
        m_shown->deleteLater();
    }
    // The old widgets live on until the event loop deletes them, so the QPointers would still
    // point at them. Clearing them by hand keeps the accessors, and the projectChanged handler,
    // off the outgoing content.
    m_options = nullptr;
    m_panel = nullptr;
    m_keepRow = nullptr;
    m_saveAsProject = nullptr;
    m_saveAsTemplate = nullptr;
    // Held weakly, so remembering what was shown does not keep a finished session alive.
    m_shownSession = session;
    m_shownPhase = phase;

    auto* shown = new QWidget;
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (!session) {
        // The form reads and writes through these two functions instead of holding a copy of the
        // settings. Each guards the state with a QPointer, since a form waiting for deleteLater()
        // may outlive it.
        ExportSettingsBinding binding{
            [state = QPointer(&m_state)] { return state ? state->project().export_ : ExportSettings(); },
            [state = QPointer(&m_state)](const ExportSettings& settings) {
                if (!state)
                    return;
                DMGProject project = state->project();
                project.export_ = settings;
                state->setProject(project); // the wizard's own design: no undo step
            }};
        m_options = new ExportOptionsForm(std::move(binding), m_state.project().resolvedFileName());
        m_options->setMaximumWidth(kFormMaximumWidth);
        column->addWidget(m_options);
    } else if (*phase == ExportSession::Phase::Kind::running) {
        m_panel = SessionPanels::progress(session);
        column->addWidget(m_panel);
    } else {
        // Every phase other than running ends up here, so a failed build gets a result panel too,
        // but no keep row.
        m_panel = makeResultPanel(session);
        column->addWidget(m_panel);
        if (*phase == ExportSession::Phase::Kind::succeeded) {
            m_keepRow = makeKeepRow();
            column->addWidget(m_keepRow);
        }
    }
    m_shown = shown;
    m_content->addWidget(shown);
    // The focus stays in the build area when one panel follows another.
    if (hadFocus && m_panel)
        m_panel->setFocus();
}

QWidget* QuickCreateExportStep::makeResultPanel(const std::shared_ptr<ExportSession>& session) {
    auto* panel = SessionPanels::result(session, BuildResultPanel::Actions{.validate = true, .another = true},
                                        m_outside);
    connect(panel, &BuildResultPanel::validateRequested, this,
            [this](const QString& dmgPath) { ValidationHandOver::openLater(m_workspace, dmgPath); });
    // Both clear only the wizard's session: the window's stays until something replaces it.
    connect(panel, &BuildResultPanel::doneRequested, this, [this] { m_state.setSession(nullptr); });
    // reset() drops the session first, so showSession() replaces this very panel while its signal
    // is still being delivered; then the wizard returns to its first step.
    connect(panel, &BuildResultPanel::anotherRequested, this,
            [this] { m_state.reset(m_outside.freshProject()); });
    return panel;
}

QWidget* QuickCreateExportStep::makeKeepRow() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(
        new DSLabel(localized("Keep this design?"), DS::FontToken::callout, DS::ColorToken::secondaryText));
    m_saveAsProject = secondaryButton(localized("Save as Project…"));
    // newDocumentWith may be empty, and calling an empty std::function throws, so it is tested.
    // saveAsTemplate below needs no test, as withDesktopDefaults() fills it. Both buttons read the
    // project at the click.
    connect(m_saveAsProject, &QPushButton::clicked, this, [this] {
        if (m_outside.newDocumentWith)
            m_outside.newDocumentWith(m_state.project());
    });
    m_saveAsTemplate = secondaryButton(localized("Save as Template…"));
    connect(m_saveAsTemplate, &QPushButton::clicked, this,
            [this] { m_outside.saveAsTemplate(m_state.project()); });
    line->addWidget(m_saveAsProject);
    line->addWidget(m_saveAsTemplate);
    line->addStretch(1);
    return row;
}

} // namespace vantle
