#pragma once

#include "Features/Setup/SetupWizard.h"

#include <QDialog>

namespace vantle {

class TemplateLibrary;

// The sheet that holds the first-launch setup wizard. It cannot be dismissed: Escape and the
// close button do nothing (a plain dialog rejects on Escape), and only the wizard's own end
// closes it.
class SetupSheet : public QDialog {
    Q_OBJECT

public:
    // How the wizard was left.
    using Exit = SetupWizard::Exit;

    SetupSheet(TemplateLibrary& templates, SetupWizard::Outside outside, QWidget* parent = nullptr);

    SetupWizard& wizard() const { return *m_wizard; }

    // Ends the wizard: closes the sheet and announces the exit once.
    void finish(Exit exit);

Q_SIGNALS:
    void wizardFinished(vantle::SetupWizard::Exit exit);

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SetupWizard* m_wizard;
    bool m_finishing = false;
};

} // namespace vantle
