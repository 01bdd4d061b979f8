#include "Services/Updates/UpdateSettings.h"

#include "Platform/UserFolders.h"

#include <QSettings>

namespace vantle {

namespace {
const QString kAutomaticallyChecks = QStringLiteral("automaticallyChecks");
const QString kAutomaticallyDownloads = QStringLiteral("automaticallyDownloads");
const QString kLastCheck = QStringLiteral("lastCheck");
const QString kAnnouncedVersion = QStringLiteral("announcedVersion");
} // namespace

QString UpdateSettings::standardFilePath() {
    return platform::UserFolders::configHome() + QStringLiteral("/Vantle/Updates.conf");
}

UpdateSettings::UpdateSettings(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

UpdateSettings::~UpdateSettings() = default;

bool UpdateSettings::automaticallyChecks() const {
    return m_settings->value(kAutomaticallyChecks, true).toBool();
}

void UpdateSettings::setAutomaticallyChecks(bool value) {
    m_settings->setValue(kAutomaticallyChecks, value);
    m_settings->sync();
}

bool UpdateSettings::automaticallyDownloads() const {
    return m_settings->value(kAutomaticallyDownloads, false).toBool();
}

void UpdateSettings::setAutomaticallyDownloads(bool value) {
    m_settings->setValue(kAutomaticallyDownloads, value);
    m_settings->sync();
}

std::optional<QDateTime> UpdateSettings::lastCheck() const {
    const QDateTime date = QDateTime::fromString(m_settings->value(kLastCheck).toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

void UpdateSettings::setLastCheck(const QDateTime& date) {
    m_settings->setValue(kLastCheck, date.toUTC().toString(Qt::ISODateWithMs));
    m_settings->sync();
}

QString UpdateSettings::announcedVersion() const {
    return m_settings->value(kAnnouncedVersion).toString();
}

void UpdateSettings::setAnnouncedVersion(const QString& version) {
    m_settings->setValue(kAnnouncedVersion, version);
    m_settings->sync();
}

} // namespace vantle
