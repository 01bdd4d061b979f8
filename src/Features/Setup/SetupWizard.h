#pragma once

#include "Features/Setup/EnvironmentChecks.h"
#include "Features/Setup/SetupStep.h"

#include <QWidget>
#include <functional>
#include <optional>

class QStackedWidget;

namespace vantle {

class ActionTile;
class ChecklistView;
class DSButton;
class DSLabel;
class DesignThumbnail;
class EnvironmentCheckRuns;
class SettingPicker;
class SetupStepIndicator;
class TemplateLibrary;

namespace platform {
class UserDefaults;
}

// The first-launch setup wizard: a welcome, the user's preferences (appearance, the style new
// projects start with, the export folder, software updates), a check of this computer for
// distributing DMGs on the web, and two tiles that lead to Quick Create or a new project. Every
// preference is written the moment the user changes it, so leaving early keeps what was chosen;
// leaving writes nothing. The wizard never closes itself: it reports how it was left and its
// owner (the shell's sheet) acts on that. The checks run on a worker from the moment the wizard
// is first shown, so the signing step usually has its rows when the user gets there.
class SetupWizard : public QWidget {
    Q_OBJECT

public:
    enum class Exit { quickCreate, newProject, close };

    // What the wizard reaches outside itself.
    struct Outside {
        // The update component's switches, made by whoever owns the updater; none leaves them out.
        std::function<QWidget*(QWidget* parent)> updatePreferences;
        // Asks for an export folder starting at the current one; none when the user cancels.
        std::function<std::optional<QString>(QWidget* parent, const std::optional<QString>& current)>
            chooseFolder;
        // Shows the notarization credentials sheet over `parent`; `done` comes only after a
        // profile was stored or confirmed.
        std::function<void(QWidget* parent, std::function<void(bool saved)> done)> showNotarySheet;
        // Opens an address in the web browser.
        std::function<void(const QString& url)> openLink;
        EnvironmentChecks::Probes probes;

        // The export folder chooser and the real tools; no credentials sheet (the shell hands in
        // the Signing page's), no update switches and no browser.
        static Outside standard();
    };

    static constexpr int kWidth = 620;
    static constexpr int kHeight = 560;
    // The vendor's page about Developer ID, behind "About Developer ID".
    static constexpr const char* kDeveloperIDURL = "https://developer.apple.com/developer-id/";

    SetupWizard(TemplateLibrary& templates, platform::UserDefaults& defaults, Outside outside,
                QWidget* parent = nullptr);
    ~SetupWizard() override;

    SetupStep step() const { return m_step; }
    DSButton* primaryButton() const { return m_primary; }
    // "Skip" or "Back"; hidden on the last step.
    DSButton* secondaryButton() const { return m_secondary; }
    SetupStepIndicator* indicator() const { return m_indicator; }
    SettingPicker* appearancePicker() const { return m_appearance; }
    SettingPicker* templatePicker() const { return m_template; }
    DSLabel* folderText() const { return m_folder; }
    DSButton* chooseFolderButton() const { return m_chooseFolder; }
    // Shown only while the stored style names a template.
    QWidget* previewRow() const { return m_previewRow; }
    DesignThumbnail* preview() const { return m_preview; }
    QWidget* checkingRow() const { return m_checking; }
    ChecklistView* checklist() const { return m_checklist; }
    DSButton* setUpNotarizationButton() const { return m_setUpNotarization; }
    DSButton* checkAgainButton() const { return m_checkAgain; }
    ActionTile* quickCreateTile() const { return m_quickCreate; }
    ActionTile* newProjectTile() const { return m_newProject; }
    EnvironmentCheckRuns& checkRuns() const { return *m_runs; }

    // The export folder as the row shows it: "~" for the home folder, "Ask each time" when none.
    static QString folderText(const QString& storedPath);

Q_SIGNALS:
    // Each time the user leaves; the owner closes the wizard on the first.
    void finished(SetupWizard::Exit exit);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeWelcome();
    QWidget* makePreferences();
    QWidget* makeSigning();
    QWidget* makeDone();
    void setStep(SetupStep step);
    void goForward();
    void goBack();
    void refreshTemplateOptions();
    void refreshFolder();
    void refreshPreview();
    void refreshChecks();
    void startChecks(bool clearShown);
    void chooseFolder();
    void setUpNotarization();
    QString storedProfile() const;

    TemplateLibrary& m_templates;
    platform::UserDefaults& m_defaults;
    Outside m_outside;
    EnvironmentCheckRuns* m_runs;
    SetupStep m_step = SetupStep::welcome;
    bool m_checksStarted = false;

    QStackedWidget* m_pages = nullptr;
    SetupStepIndicator* m_indicator = nullptr;
    DSButton* m_secondary = nullptr;
    DSButton* m_primary = nullptr;
    SettingPicker* m_appearance = nullptr;
    SettingPicker* m_template = nullptr;
    DSLabel* m_folder = nullptr;
    DSButton* m_chooseFolder = nullptr;
    QWidget* m_previewRow = nullptr;
    DesignThumbnail* m_preview = nullptr;
    DSLabel* m_previewSummary = nullptr;
    QWidget* m_checking = nullptr;
    QWidget* m_results = nullptr;
    ChecklistView* m_checklist = nullptr;
    DSButton* m_setUpNotarization = nullptr;
    DSButton* m_checkAgain = nullptr;
    ActionTile* m_quickCreate = nullptr;
    ActionTile* m_newProject = nullptr;
};

} // namespace vantle
