#pragma once

#include "Features/Signing/IdentityChoice.h"
#include "Platform/CancellationToken.h"
#include "Services/SignatureReport.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vantle {

class ChecklistView;
class DSButton;
class DSLabel;
class LogView;
class ProjectEditor;
class SignatureInspection;
class SigningJobs;
class SubmissionLine;
class SymbolView;
class WorkspaceState;

namespace platform {
class UserDefaults;
}

// The "Signing & Notarization" page: the signature checks of the project's app and of a DMG side
// by side, the signing identity, the notarization credentials and the jobs on the DMG with their
// activity log. The jobs belong to the window (SigningJobs): this page, made anew on every visit,
// shows the one that runs and starts new ones. The page never changes the app.
class SigningView : public QWidget {
    Q_OBJECT

public:
    // What the page reaches outside itself; tests replace every one.
    struct Outside {
        // The identities (on a worker); none when they could not be listed.
        std::function<IdentityChoice::Listing(const CancellationToken&)> listIdentities;
        // Whether the notary profile works (on a worker).
        std::function<bool(const QString& profile, const CancellationToken&)> checkProfile;
        // File choosers; none when the user cancelled.
        std::function<std::optional<QString>(QWidget* parent)> chooseApp;
        std::function<std::optional<QString>(QWidget* parent)> chooseDMG;
        // The confirmation before signing: true for "Sign".
        std::function<bool(QWidget* parent, const QString& title, const QString& message)> confirm;
        // The credentials sheet.
        std::function<void(QWidget* parent, std::function<void(bool saved)> done)> showSetup;

        // The desktop's.
        static Outside standard();
    };

    SigningView(ProjectEditor* editor, WorkspaceState& workspace, platform::UserDefaults& defaults,
                Outside outside = Outside::standard(), QWidget* parent = nullptr);
    ~SigningView() override;

    const std::optional<QString>& appPath() const { return m_appPath; }
    const std::optional<QString>& dmgPath() const { return m_dmgPath; }
    const QList<SigningIdentity>& identities() const { return m_identities; }
    std::optional<SigningIdentity> selectedIdentity() const;
    std::optional<bool> profileOK() const { return m_profileOK; }
    SigningJobs& jobs() const { return *m_jobs; }

    void setAppPath(const QString& path);
    void setDMGPath(const QString& path);

    // The controls, for tests and the accessibility names.
    DSButton* setUpButton() const { return m_setUp; }
    QComboBox* identityPicker() const { return m_picker; }
    QPushButton* signButton() const { return m_sign; }
    QPushButton* notarizeButton() const { return m_notarize; }
    QPushButton* notarySetUpButton() const { return m_notarySetUp; }
    QPushButton* stapleButton() const { return m_staple; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* checkAgainButton() const { return m_checkAgain; }
    QPushButton* appleLogButton() const { return m_appleLog; }
    QWidget* dmgJobRows() const { return m_dmgRows; }
    QWidget* busyRow() const { return m_busyRow; }
    QString busyText() const;
    QWidget* errorRow() const { return m_errorRow; }
    QString errorText() const;
    QString credentialsText() const;
    QWidget* warningLine() const { return m_developerIDWarning; }
    QWidget* submissionRow() const { return m_submissionRow; }
    QString submissionSymbol() const;
    DSLabel* submissionStatus() const { return m_submissionStatus; }
    SubmissionLine* submissionLine() const { return m_submissionLine; }
    QLineEdit* submissionID() const;
    LogView* logView() const { return m_logView; }
    QWidget* activity() const { return m_activity; }
    ChecklistView* appChecklist() const { return m_appChecklist; }
    ChecklistView* dmgChecklist() const { return m_dmgChecklist; }
    QWidget* appPrompt() const { return m_appPrompt; }
    // Why the last chosen folder was refused as the app; hidden while there is nothing to say.
    DSLabel* appRefusal() const { return m_appRefusal; }
    QWidget* dmgPrompt() const { return m_dmgPrompt; }
    QWidget* dmgChecking() const { return m_dmgChecking; }
    // Whether the start-up has listed the identities (successfully or not).
    bool startedUp() const { return m_startedUp; }

    // The buttons' actions.
    void chooseApp();
    void requestSign();
    void openSetup();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeExplainer();
    QWidget* makeAppColumn();
    QWidget* makeDMGColumn();
    QWidget* columnHeader(const QString& title, DSLabel*& fileLabel, const std::function<void()>& pick);
    void startUp();
    // "Check Again" and the end of every job: the DMG's checks afresh.
    void inspectDMGAgain();
    void identitiesListed(const IdentityChoice::Listing& listing);
    void refresh();
    // Brings the log view up to the window's log by appending, never by showing it all anew.
    void showNewLogLines();
    void refreshIdentities();
    QString profile() const;

    QPointer<ProjectEditor> m_editor;
    platform::UserDefaults& m_defaults;
    Outside m_outside;
    SigningJobs* m_jobs;
    SignatureInspection* m_appInspection;
    SignatureInspection* m_dmgInspection;
    CancellationToken m_startUp;
    bool m_started = false;
    bool m_startedUp = false;

    std::optional<QString> m_appPath;
    std::optional<QString> m_dmgPath;
    QList<SigningIdentity> m_identities;
    std::optional<bool> m_profileOK;
    // The reports the checklists show.
    std::optional<SignatureReport> m_appChecksShown;
    std::optional<SignatureReport> m_dmgChecksShown;

    DSButton* m_setUp = nullptr;
    DSLabel* m_appFile = nullptr;
    DSLabel* m_dmgFile = nullptr;
    QWidget* m_appPrompt = nullptr;
    DSLabel* m_appRefusal = nullptr;
    ChecklistView* m_appChecklist = nullptr;
    QWidget* m_appChecking = nullptr;
    QWidget* m_dmgPrompt = nullptr;
    QWidget* m_dmgRows = nullptr;
    ChecklistView* m_dmgChecklist = nullptr;
    QWidget* m_dmgChecking = nullptr;
    QComboBox* m_picker = nullptr;
    QPushButton* m_sign = nullptr;
    QWidget* m_developerIDWarning = nullptr;
    DSLabel* m_credentials = nullptr;
    QPushButton* m_notarize = nullptr;
    QPushButton* m_notarySetUp = nullptr;
    QWidget* m_submissionRow = nullptr;
    SymbolView* m_submissionSymbol = nullptr;
    DSLabel* m_submissionStatus = nullptr;
    SubmissionLine* m_submissionLine = nullptr;
    QPushButton* m_appleLog = nullptr;
    QPushButton* m_staple = nullptr;
    QWidget* m_busyRow = nullptr;
    QWidget* m_busyPart = nullptr;
    DSLabel* m_busyLabel = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_checkAgain = nullptr;
    QWidget* m_errorRow = nullptr;
    DSLabel* m_errorLabel = nullptr;
    QWidget* m_activity = nullptr;
    LogView* m_logView = nullptr;
    // How many lines of the window's log (ever appended) the log view shows.
    qsizetype m_logLinesSeen = 0;
};

} // namespace vantle
