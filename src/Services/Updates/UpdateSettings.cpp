/*
 * Reads and writes the update settings through one SettingsFile. Getters supply a default when a
 * key is absent, while the setters all go through store, which decides whether writing is allowed
 * and syncs after each change.
 */
#include "Services/Updates/UpdateSettings.h"

#include "Platform/UserFolders.h"

#include <QSettings>

namespace vantle {

namespace {
// These are the key names in the file; after renaming one, a value stored under the old name is no
// longer found and the default applies.
const QString kAutomaticallyChecks = QStringLiteral("automaticallyChecks");
const QString kAutomaticallyDownloads = QStringLiteral("automaticallyDownloads");
const QString kLastCheck = QStringLiteral("lastCheck");
const QString kAnnouncedVersion = QStringLiteral("announcedVersion");
} // namespace

QString UpdateSettings::standardFilePath() {
    return platform::UserFolders::configHome() + QStringLiteral("/Vantle/Updates.conf");
}

UpdateSettings::UpdateSettings(const QString& filePath) : m_file(filePath) {}

UpdateSettings::~UpdateSettings() = default;

void UpdateSettings::store(const QString& key, const QVariant& value) {
    // When the file may not be written, the change is dropped without an error, and a getter goes
    // on returning the earlier value.
    if (!m_file.mayWrite())
        return;
    m_file.settings().setValue(key, value);
    m_file.settings().sync();
}

bool UpdateSettings::automaticallyChecks() const {
    return m_file.settings().value(kAutomaticallyChecks, true).toBool();
}

void UpdateSettings::setAutomaticallyChecks(bool value) {
    store(kAutomaticallyChecks, value);
}

bool UpdateSettings::automaticallyDownloads() const {
    return m_file.settings().value(kAutomaticallyDownloads, false).toBool();
}

void UpdateSettings::setAutomaticallyDownloads(bool value) {
    store(kAutomaticallyDownloads, value);
}

std::optional<QDateTime> UpdateSettings::lastCheck() const {
    const QDateTime date =
        QDateTime::fromString(m_file.settings().value(kLastCheck).toString(), Qt::ISODateWithMs);
    // An absent key reads as an empty string, which parses to an invalid date and so ends here
    // too.
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

// Noon at UTC+2 is stored as 10:00:00.000Z; lastCheck parses the same format.
void UpdateSettings::setLastCheck(const QDateTime& date) {
    store(kLastCheck, date.toUTC().toString(Qt::ISODateWithMs));
}

QString UpdateSettings::announcedVersion() const {
    return m_file.settings().value(kAnnouncedVersion).toString();
}

void UpdateSettings::setAnnouncedVersion(const QString& version) {
    store(kAnnouncedVersion, version);
}

} // namespace vantle
