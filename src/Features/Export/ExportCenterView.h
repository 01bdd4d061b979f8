#pragma once

#include "Features/Exporting/BuildOutside.h"
#include "Features/Exporting/ExportPlanner.h"
#include "Features/Exporting/ExportSession.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace vantle {

class DSButton;
class DSLabel;
class DesignThumbnail;
class ExportOptionsForm;
struct ExportPreset;
class ExportPreflightView;
class PresetLibrary;
class ProjectEditor;
class WorkspaceState;

// The Export page of a document window: the output's names and options, a summary of the design
// with its pre-flight list, "Export DMG", and the window's export session as a progress panel
// while it runs and a result panel after it ends. A build started here records the project's last
// export when it succeeds. The page is made anew on every visit; the session belongs to the
// window, so a build outlives the page that started it.
class ExportCenterView : public QWidget {
    Q_OBJECT

public:
    // What the page reaches outside itself beyond a building page's own; an empty field takes the
    // desktop's own.
    struct Outside : BuildOutside {
        // Asks for the name of a new export preset; none when cancelled.
        std::function<std::optional<QString>()> askPresetName{};
        // Says why a new preset could not be saved.
        std::function<void(const QString& message)> presetNotSaved{};
    };

    ExportCenterView(ProjectEditor& editor, WorkspaceState& workspace, PresetLibrary& presets,
                     Outside outside, QWidget* parent = nullptr);

    // "Export DMG": plans the build and starts it as the window's export session. Refused while the
    // window's session runs, whatever started it.
    void start();
    bool canStart() const;

    // The parts tests reach.
    DSButton* exportButton() const { return m_exportButton; }
    DSButton* revealButton() const { return m_revealButton; }
    QLineEdit* fileNameField() const { return m_fileName; }
    QLineEdit* volumeNameField() const { return m_volumeName; }
    // The progress or result panel now shown; none without an export session.
    QWidget* buildPanel() const { return m_panel; }
    QToolButton* presetsButton() const { return m_presetsButton; }
    ExportOptionsForm* options() const { return m_options; }
    ExportPreflightView* preflight() const { return m_preflight; }

protected:
    bool event(QEvent* event) override;

private:
    QWidget* makeNamesSection();
    QWidget* makeSummary();
    void makePresetsMenu();
    // The session of an export of the project as it is now, its build started; none when the app
    // cannot be found (after saying so) or the user declined a destination.
    std::shared_ptr<ExportSession> planBuild();
    void applyPreset(const ExportPreset& preset);
    void savePreset();

    void refreshFromProject();
    void refreshButtons();
    void followSession();
    void showPanelFor(const std::shared_ptr<ExportSession>& session);

    ProjectEditor& m_editor;
    WorkspaceState& m_workspace;
    PresetLibrary& m_presets;
    Outside m_outside;

    QVBoxLayout* m_panelSlot = nullptr;
    QPointer<QWidget> m_panel;
    // The session and phase the panel shows, so it is rebuilt only when either changes.
    std::weak_ptr<ExportSession> m_panelSession;
    std::optional<ExportSession::Phase::Kind> m_panelPhase;
    QPointer<ExportSession> m_followed;

    QToolButton* m_presetsButton = nullptr;
    QLineEdit* m_fileName = nullptr;
    QLineEdit* m_volumeName = nullptr;
    DSLabel* m_windowText = nullptr;
    DSLabel* m_backgroundText = nullptr;
    ExportOptionsForm* m_options = nullptr;
    DesignThumbnail* m_thumbnail = nullptr;
    ExportPreflightView* m_preflight = nullptr;
    DSButton* m_revealButton = nullptr;
    DSButton* m_exportButton = nullptr;
};

} // namespace vantle
