#include "Features/Shell/SetupSheet.h"

#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace vantle {

SetupSheet::SetupSheet(TemplateLibrary& templates, SetupWizard::Outside outside, QWidget* parent)
    : QDialog(parent),
      m_wizard(new SetupWizard(templates, platform::UserDefaults::standard(), std::move(outside), this)) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("Welcome to Vantle"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wizard);
    setFixedSize(SetupWizard::kWidth, SetupWizard::kHeight);
    connect(m_wizard, &SetupWizard::finished, this, &SetupSheet::finish);
}

void SetupSheet::finish(Exit exit) {
    if (m_finishing)
        return;
    m_finishing = true;
    QDialog::accept();
    Q_EMIT wizardFinished(exit);
}

void SetupSheet::reject() {
    // Escape: the wizard decides when it ends.
}

void SetupSheet::closeEvent(QCloseEvent* event) {
    if (!m_finishing)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace vantle
