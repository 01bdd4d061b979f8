#pragma once

#include "Platform/SettingsFile.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace vantle {

// The update component's own settings, kept in a file of its own beside the user's settings:
// whether it checks by itself, whether it then downloads a newer version by itself, and when a
// check last succeeded. A damaged file is set aside as the user's settings are (SettingsFile).
// Main thread only.
class UpdateSettings {
public:
    // $XDG_CONFIG_HOME/Vantle/Updates.conf
    static QString standardFilePath();

    explicit UpdateSettings(const QString& filePath);
    ~UpdateSettings();

    QString filePath() const { return m_file.path(); }
    // Where a damaged file found at the start was set aside; empty when none was.
    const QString& setAsidePath() const { return m_file.setAsidePath(); }
    // When it could not be set aside: why, for a person; empty otherwise.
    QString repairFailure() const { return m_file.repairFailure(); }

    // Checking is on until turned off: a build carries a feed address only when its maker wants
    // its users to hear of new versions. Downloading needs the user's yes.
    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool value);
    bool automaticallyDownloads() const;
    void setAutomaticallyDownloads(bool value);

    // In UTC; none when no check has succeeded yet or the stored date does not read.
    std::optional<QDateTime> lastCheck() const;
    void setLastCheck(const QDateTime& date);

    // The newest version a check of the component's own has offered or downloaded, so that the
    // next day's check neither offers nor downloads it again; empty when none.
    QString announcedVersion() const;
    void setAnnouncedVersion(const QString& version);

private:
    // Writes `value` under `key` when the file may be written.
    void store(const QString& key, const QVariant& value);

    platform::SettingsFile m_file;
};

} // namespace vantle
