#pragma once

#include "Features/QuickCreate/QuickCreateStep.h"
#include "Models/DMGProject.h"
#include "Services/SignatureReport.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace vantle {

class ExportSession;

// The Quick Create wizard's own design and where the wizard stands. The design belongs to no
// document: the steps write it directly, with no undo step, and nothing is saved. Each field has
// its own change signal, emitted only when a write changes it (the session: on every assignment).
// Lives as long as the page. Main thread only.
class QuickCreateState : public QObject {
    Q_OBJECT

public:
    // `fresh` is the project the wizard starts from (and starts again from on reset).
    explicit QuickCreateState(DMGProject fresh, QObject* parent = nullptr);

    QuickCreateStep step() const { return m_step; }
    const DMGProject& project() const { return m_project; }
    // The app last loaded; present exactly when the project has an app.
    const std::optional<QString>& appPath() const { return m_appPath; }
    // The loaded app's signature report; none while it is still being inspected.
    const std::optional<SignatureReport>& signature() const { return m_signature; }
    const std::optional<QString>& importError() const { return m_importError; }
    bool loadingApp() const { return m_loadingApp; }
    // The wizard's current export; none before "Create DMG" and after "Done".
    const std::shared_ptr<ExportSession>& session() const { return m_session; }
    bool sessionRunning() const;

    // Whether the stepper, "Back" or "Continue" may show `target` now: only the export step
    // while the wizard's export runs; otherwise the import step always, the others once the
    // project has an app.
    bool canGo(QuickCreateStep target) const;
    bool hasApp() const { return m_project.app.has_value(); }

    void setStep(QuickCreateStep value);
    void setProject(const DMGProject& value);
    // The app chosen and its location, written together so they never disagree.
    void setApp(const DMGProject& projectWithApp, const QString& appPath);
    // "Change…": the project forgets its app; icon, labels, name and signature stay.
    void clearApp();
    void setSignature(const std::optional<SignatureReport>& value);
    void setImportError(const std::optional<QString>& value);
    void setLoadingApp(bool value);
    void setSession(std::shared_ptr<ExportSession> value);

    // Starts over on `fresh`: no session, that project, no app, no signature, the import step.
    // The import error and the loading flag stay.
    void reset(const DMGProject& fresh);

Q_SIGNALS:
    void stepChanged();
    void projectChanged();
    void appPathChanged();
    void signatureChanged();
    void importErrorChanged();
    void loadingAppChanged();
    // Every assignment, and every phase change of the session held.
    void sessionChanged();

private:
    void watchSession();

    QuickCreateStep m_step = QuickCreateStep::importApp;
    DMGProject m_project;
    std::optional<QString> m_appPath;
    std::optional<SignatureReport> m_signature;
    std::optional<QString> m_importError;
    bool m_loadingApp = false;
    std::shared_ptr<ExportSession> m_session;
};

} // namespace vantle
