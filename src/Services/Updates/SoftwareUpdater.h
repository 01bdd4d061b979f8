#pragma once

#include "Services/Updates/UpdateChecker.h"
#include "Services/Updates/UpdateSettings.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

namespace vantle {

// Our update component as the application sees it: the user-started check, the checks it makes
// by itself on a schedule, the automatic download of a newer version, and its two settings. It
// starts when made. Its windows listen to the signals below; a check it made by itself shows
// nothing unless it found a newer version not announced before, and a failure of its own work is
// tried again an hour later. Nothing is ever installed: a downloaded package is verified and
// handed to the user.
class SoftwareUpdater : public QObject {
    Q_OBJECT

public:
    struct Schedule {
        std::chrono::milliseconds interval = std::chrono::hours(24);
        // The first check of a run waits this long, so that it never slows the launch.
        std::chrono::milliseconds launchDelay = std::chrono::seconds(30);
        // After a failed check of its own, the next comes this much later instead of a day.
        std::chrono::milliseconds retryDelay = std::chrono::hours(1);
    };

    SoftwareUpdater(UpdateChecker::Configuration configuration, const QString& settingsPath,
                    Schedule schedule, QObject* parent = nullptr);
    ~SoftwareUpdater() override;

    bool isConfigured() const { return m_checker.isConfigured(); }
    // Its settings file, for what was found damaged in it at the start.
    const UpdateSettings& settings() const { return m_settings; }
    // True when a user-started check may begin now: an address is built in and nothing runs.
    bool canCheckForUpdates() const;
    // When a check last reached the feed, none if never.
    std::optional<QDateTime> lastUpdateCheckDate() const { return m_settings.lastCheck(); }

    bool automaticallyChecksForUpdates() const { return m_settings.automaticallyChecks(); }
    void setAutomaticallyChecksForUpdates(bool value);
    bool automaticallyDownloadsUpdates() const { return m_settings.automaticallyDownloads(); }
    void setAutomaticallyDownloadsUpdates(bool value);

    // A user-started check; ignored while a check or download runs.
    void checkForUpdates();
    // Downloads the package the user accepted; ignored while a check or download runs.
    void downloadUpdate(const UpdateFeed& feed);

    // When the next check of the component's own is due, by the wall clock; none while checking
    // by itself is off or no address is built in.
    std::optional<QDateTime> nextScheduledCheck() const { return m_nextCheck; }

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool value);
    // An invalid date stands for none.
    void lastUpdateCheckDateChanged(const QDateTime& date);

    // For the component's windows.
    void updateFound(const vantle::UpdateFeed& feed, bool userStarted);
    void noUpdateFound();                       // after a user-started check only
    void updateDownloaded(const QString& path); // verified, kept under our name
    void updateFailed(const QString& message);  // after user-started work only

private:
    enum class Work { none, checking, downloading };

    void begin(Work work, bool userStarted);
    void finish();
    void checkedFeed();
    void foundUpdate(const UpdateFeed& feed);
    // Due one interval after the last successful check, and not before the launch delay.
    void scheduleFromLastCheck();
    void scheduleRetry();
    void scheduleAt(const QDateTime& due);
    void armTimer();
    void onTimer();

    UpdateChecker m_checker;
    UpdateSettings m_settings;
    Schedule m_schedule;
    QTimer m_timer;
    std::optional<QDateTime> m_nextCheck;
    Work m_work = Work::none;
    bool m_userStarted = false;
    QString m_downloadingVersion; // of an automatic download
};

} // namespace vantle
