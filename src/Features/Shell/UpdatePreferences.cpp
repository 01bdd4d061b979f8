#include "Features/Shell/UpdatePreferences.h"

#include "Components/FormSection.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "Platform/Localization.h"
#include "Services/Updates/AppUpdater.h"

#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vantle {

namespace {

// A switch named as its row, so a screen reader and the end-to-end suite find it by that name.
ToggleSwitch* namedSwitch(const QString& name, bool on) {
    auto* toggle = new ToggleSwitch(on);
    toggle->setAccessibleName(name);
    return toggle;
}

} // namespace

UpdatePreferences::UpdatePreferences(AppUpdater& updater, QWidget* parent)
    : QWidget(parent), m_updater(updater) {
    // Until the settings are read on showing, the switches hold the view's own starting values.
    const QString checkName = localized("Check for updates automatically");
    const QString downloadName = localized("Download and install updates automatically");
    m_autoCheck = namedSwitch(checkName, true);
    m_autoDownload = namedSwitch(downloadName, false);
    m_downloadRow = new FormRow(downloadName, m_autoDownload);
    updateEnabled();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1); // room for the hairline between the rows
    layout->addWidget(new FormRow(checkName, m_autoCheck));
    layout->addWidget(m_downloadRow);

    connect(m_autoCheck, &ToggleSwitch::switched, this, [this](bool on) {
        m_updater.controller().setAutomaticallyChecksForUpdates(on);
        updateEnabled();
    });
    connect(m_autoDownload, &ToggleSwitch::switched, this,
            [this](bool on) { m_updater.controller().setAutomaticallyDownloadsUpdates(on); });
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

bool UpdatePreferences::autoCheck() const {
    return m_autoCheck->isOn();
}

bool UpdatePreferences::autoDownload() const {
    return m_autoDownload->isOn();
}

void UpdatePreferences::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        readSettings();
}

void UpdatePreferences::paintEvent(QPaintEvent*) {
    // The same hairline as the form draws between its own rows.
    QPainter(this).fillRect(
        QRectF(FormRow::kPadding, m_downloadRow->y() - 1, width() - 2 * FormRow::kPadding, 1),
        DS::Palette::hairline());
}

void UpdatePreferences::readSettings() {
    // Showing the stored values writes nothing back.
    const SoftwareUpdater& component = m_updater.controller();
    m_autoCheck->setOn(component.automaticallyChecksForUpdates());
    m_autoDownload->setOn(component.automaticallyDownloadsUpdates());
    updateEnabled();
}

void UpdatePreferences::updateEnabled() {
    // The row dims with its label, so the greyed setting reads as greyed.
    m_downloadRow->setEnabled(m_autoCheck->isOn());
}

} // namespace vantle
