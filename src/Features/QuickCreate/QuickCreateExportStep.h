#pragma once

#include "Features/ExportOptions/ExportOptionsForm.h"
#include "Features/Exporting/BuildOutside.h"
#include "Features/Exporting/ExportPlanner.h"
#include "Features/Exporting/ExportSession.h"
#include "Models/DMGProject.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace vantle {

class QuickCreateState;
class TemplateLibrary;
class WorkspaceState;

// Quick Create's "Export" step: the export options of the wizard's own project until
// "Create DMG", then the build's progress panel, then its result panel; after a success it offers
// to keep the design as a project or a template. The build is the window's one build: start()
// goes through WorkspaceState::startBuild, so it refuses while another build of the window runs.
// Nothing is recorded in any project and nothing is added to the recent projects.
class QuickCreateExportStep : public QWidget {
    Q_OBJECT

public:
    // What the step reaches outside itself beyond a building page's own; an empty field takes the
    // desktop's own.
    struct Outside : BuildOutside {
        // Opens a new untitled document window holding the design ("Save as Project…").
        std::function<void(const DMGProject&)> newDocumentWith{};
        // Offers to save the design as a user template; the desktop's is the window-modal
        // SaveTemplateSheet on the template library.
        std::function<void(const DMGProject&)> saveAsTemplate{};
        // The project "Create Another" starts again from; AppServices::newProjectTemplate().
        std::function<DMGProject()> freshProject{};
    };

    QuickCreateExportStep(QuickCreateState& state, WorkspaceState& workspace, TemplateLibrary& templates,
                          Outside outside, QWidget* parent = nullptr);

    static constexpr int kFormMaximumWidth = 560;

    // "Create DMG": plans the output and starts the build as the wizard's and the window's session.
    // Does nothing without an app, while another build of the window runs, or when the user
    // declines a destination. True when a build started.
    bool start();
    // Whether "Create DMG" may be pressed now: the project has an app, the wizard shows no
    // session and the window runs no build. canStartChanged() follows it.
    bool canStart() const;

    // The parts tests reach: the options form (none while a session is shown), the progress or
    // result panel (none without a session), and the keep-this-design row's buttons (none
    // unless the session succeeded).
    ExportOptionsForm* options() const { return m_options; }
    QWidget* buildPanel() const { return m_panel; }
    QWidget* keepRow() const { return m_keepRow; }
    QPushButton* saveAsProjectButton() const { return m_saveAsProject; }
    QPushButton* saveAsTemplateButton() const { return m_saveAsTemplate; }

Q_SIGNALS:
    void canStartChanged();

private:
    // The session of a build of the wizard's project, its build started; none when the user
    // declined a destination.
    std::shared_ptr<ExportSession> planBuild();
    void showSession();
    QWidget* makeResultPanel(const std::shared_ptr<ExportSession>& session);
    QWidget* makeKeepRow();
    void updateCanStart();

    QuickCreateState& m_state;
    WorkspaceState& m_workspace;
    Outside m_outside;

    QVBoxLayout* m_content = nullptr;
    // What the content slot shows now: the options form, or a panel with the keep row below it.
    QPointer<QWidget> m_shown;
    QPointer<ExportOptionsForm> m_options;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_keepRow;
    QPointer<QPushButton> m_saveAsProject;
    QPointer<QPushButton> m_saveAsTemplate;
    // The session and phase shown, so the content is rebuilt only when either changes.
    std::weak_ptr<ExportSession> m_shownSession;
    std::optional<ExportSession::Phase::Kind> m_shownPhase;
    bool m_canStart = false;
};

} // namespace vantle
