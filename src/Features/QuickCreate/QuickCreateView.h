#pragma once

#include "Features/Exporting/ExportSession.h"
#include "Features/QuickCreate/QuickCreateAppLoad.h"
#include "Features/QuickCreate/QuickCreateStep.h"
#include "Services/SignatureInspection.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace vantle {

class AppServices;
class DSButton;
class DSLabel;
class QuickCreateExportStep;
class QuickCreateState;
class QuickCreateStepButton;
class WorkspaceState;

// The Quick Create page: a finished DMG in four steps (import the app, choose a style, configure,
// export) on a design of the wizard's own, which belongs to no document. A stepper over the steps,
// the current step's content scrolling below it, and a footer with "Back", "Continue" and, on the
// export step, "Create DMG". The page is made anew each time it is selected; on showing it takes
// an app handed over by another page (WorkspaceState::pendingQuickCreateApp).
class QuickCreateView : public QWidget {
    Q_OBJECT

public:
    // What the page reaches outside itself; an empty field takes the application's own.
    struct Outside {
        // Opens a new document window holding a given design.
        std::function<void(const DMGProject&)> newDocumentWith{};
        // Runs the builds in place of the engine (tests).
        ExportSession::BuildFunction build{};
        // Shows a file in the file manager.
        std::function<void(const QString& path)> reveal{};
        // "Open DMG" on the result, calling `couldNotOpen` when nothing could open the DMG.
        std::function<void(const QString& dmg, std::function<void()> couldNotOpen)> openDMG{};
        // The inspections of a chosen app, in place of the bundle inspector and the signing tools.
        QuickCreateAppLoad::Inspect inspectApp{};
        SignatureInspection::Inspector inspectSignature{};
    };

    // The content width at most, padding included.
    static constexpr int kContentMaximumWidth = 980;

    QuickCreateView(WorkspaceState& workspace, AppServices& services, Outside outside,
                    QWidget* parent = nullptr);
    ~QuickCreateView() override;

    QuickCreateState& state() { return *m_state; }
    QuickCreateAppLoad& appLoad() { return *m_load; }

    // The parts tests reach.
    QuickCreateStepButton* stepButton(QuickCreateStep step) const { return m_stepButtons[size_t(step)]; }
    DSButton* backButton() const { return m_back; }
    DSButton* continueButton() const { return m_continue; }
    DSButton* createButton() const { return m_create; }
    // Why "Create DMG" is disabled while another build of the window runs; hidden otherwise.
    DSLabel* createReason() const { return m_createReason; }
    // The current step's content.
    QWidget* stepContent() const { return m_content; }

    // The step's content as the page shows it.
    QWidget* makeStepContent(QuickCreateStep step);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeStepper();
    QWidget* makeFooter();
    void goTo(QuickCreateStep step);
    void commitPendingEdits();
    void showStep();
    void refreshStepper();
    void refreshFooter();
    // Loads the app waiting in the workspace, once: the field is cleared first.
    void takeHandOver();
    void pressDefault();
    void createDMG();

    WorkspaceState& m_workspace;
    AppServices& m_services;
    Outside m_outside;
    QuickCreateState* m_state;
    QuickCreateAppLoad* m_load;

    std::array<QuickCreateStepButton*, 4> m_stepButtons{};
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_contentSlot = nullptr;
    QPointer<QWidget> m_content;
    // The export step while it is shown: "Create DMG" starts its build.
    QPointer<QuickCreateExportStep> m_exportStep;
    DSButton* m_back = nullptr;
    DSButton* m_continue = nullptr;
    DSButton* m_create = nullptr;
    DSLabel* m_createReason = nullptr;
};

} // namespace vantle
