#include "Features/Shell/UpdatePreferences.h"

#include "Services/Updates/AppUpdater.h"
#include "Platform/Localization.h"

#include <QCheckBox>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vantle {

UpdatePreferences::UpdatePreferences(AppUpdater& updater, QWidget* parent)
    : QWidget(parent), m_updater(updater) {
    m_autoCheck = new QCheckBox(localized("Check for updates automatically"), this);
    m_autoDownload = new QCheckBox(localized("Download and install updates automatically"), this);
    // Until the settings are read on showing, the switches hold the view's own starting values.
    m_autoCheck->setChecked(true);
    m_autoDownload->setChecked(false);
    updateEnabled();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_autoCheck);
    layout->addWidget(m_autoDownload);

    connect(m_autoCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_updater.controller().setAutomaticallyChecksForUpdates(on);
        updateEnabled();
    });
    connect(m_autoDownload, &QCheckBox::toggled, this,
            [this](bool on) { m_updater.controller().setAutomaticallyDownloadsUpdates(on); });
}

bool UpdatePreferences::autoCheck() const {
    return m_autoCheck->isChecked();
}

bool UpdatePreferences::autoDownload() const {
    return m_autoDownload->isChecked();
}

void UpdatePreferences::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        readSettings();
}

void UpdatePreferences::readSettings() {
    // Showing the stored values writes nothing back.
    const SoftwareUpdater& component = m_updater.controller();
    {
        const QSignalBlocker blockCheck(m_autoCheck);
        const QSignalBlocker blockDownload(m_autoDownload);
        m_autoCheck->setChecked(component.automaticallyChecksForUpdates());
        m_autoDownload->setChecked(component.automaticallyDownloadsUpdates());
    }
    updateEnabled();
}

void UpdatePreferences::updateEnabled() {
    m_autoDownload->setEnabled(m_autoCheck->isChecked());
}

} // namespace vantle
