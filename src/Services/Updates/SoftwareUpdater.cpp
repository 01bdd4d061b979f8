/*
 * Drives the update checker for both the user and a timer, one piece of work at a time. Work
 * starts with begin(), runs in the checker and comes back through one of its four signals, whose
 * handlers end it with finish() and plan the next check. The exception is an automatic download,
 * which continues the check that found it. m_work blocks a second start, and m_userStarted decides
 * how much of the outcome is shown.
 */
#include "Services/Updates/SoftwareUpdater.h"

#include <QLoggingCategory>
#include <algorithm>

namespace vantle {

namespace {
Q_LOGGING_CATEGORY(updates, "vantle.updates")
}

SoftwareUpdater::SoftwareUpdater(UpdateChecker::Configuration configuration, const QString& settingsPath,
                                 Schedule schedule, QObject* parent)
    : QObject(parent), m_checker(std::move(configuration)), m_settings(settingsPath), m_schedule(schedule) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SoftwareUpdater::onTimer);

    // The flag is copied because finish() clears it. The signal goes out last, when the state is
    // idle again and the next check is planned, so a listener may start new work at once.
    connect(&m_checker, &UpdateChecker::upToDate, this, [this] {
        checkedFeed();
        const bool userStarted = m_userStarted;
        finish();
        scheduleFromLastCheck();
        if (userStarted)
            Q_EMIT noUpdateFound();
    });
    connect(&m_checker, &UpdateChecker::updateAvailable, this, &SoftwareUpdater::foundUpdate);
    // An automatically downloaded version counts as announced only now that the file is there; had
    // the download failed, the retry would have to find it again. This must run before finish(),
    // which clears the version.
    connect(&m_checker, &UpdateChecker::downloaded, this, [this](const QString& path) {
        if (!m_userStarted && !m_downloadingVersion.isEmpty())
            m_settings.setAnnouncedVersion(m_downloadingVersion);
        finish();
        scheduleFromLastCheck();
        Q_EMIT updateDownloaded(path);
    });
    // A failure of automatic work is only logged and tried again after the retry delay. If the
    // feed was reached and just the download failed, planning from the last check would wait a
    // whole interval.
    connect(&m_checker, &UpdateChecker::failed, this, [this](const QString& message) {
        const bool userStarted = m_userStarted;
        finish();
        if (userStarted) {
            scheduleFromLastCheck();
            Q_EMIT updateFailed(message);
        } else {
            scheduleRetry();
            qCInfo(updates) << "The automatic update check failed:" << message;
        }
    });

    scheduleFromLastCheck();
}

SoftwareUpdater::~SoftwareUpdater() = default;

bool SoftwareUpdater::canCheckForUpdates() const {
    return isConfigured() && m_work == Work::none;
}

// Replanning applies the setting at once: switched off, it stops the timer and clears the due
// time; switched on, it sets both.
void SoftwareUpdater::setAutomaticallyChecksForUpdates(bool value) {
    m_settings.setAutomaticallyChecks(value);
    scheduleFromLastCheck();
}

void SoftwareUpdater::setAutomaticallyDownloadsUpdates(bool value) {
    m_settings.setAutomaticallyDownloads(value);
}

void SoftwareUpdater::checkForUpdates() {
    if (!canCheckForUpdates())
        return;
    begin(Work::checking, true);
    m_checker.check();
}

void SoftwareUpdater::downloadUpdate(const UpdateFeed& feed) {
    if (!canCheckForUpdates())
        return;
    // The state is set before the checker is called, because download() can report a failure
    // before it returns, and begin() would then mark finished work as running.
    begin(Work::downloading, true);
    m_checker.download(feed);
}

// Compares availability before and after, so listeners hear of a change and not of each step.
// finish() does the same.
void SoftwareUpdater::begin(Work work, bool userStarted) {
    const bool could = canCheckForUpdates();
    m_work = work;
    m_userStarted = userStarted;
    if (could != canCheckForUpdates())
        Q_EMIT canCheckForUpdatesChanged(canCheckForUpdates());
}

void SoftwareUpdater::finish() {
    const bool could = canCheckForUpdates();
    m_work = Work::none;
    m_userStarted = false;
    m_downloadingVersion.clear();
    if (could != canCheckForUpdates())
        Q_EMIT canCheckForUpdatesChanged(canCheckForUpdates());
}

void SoftwareUpdater::checkedFeed() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_settings.setLastCheck(now);
    Q_EMIT lastUpdateCheckDateChanged(now);
}

// The feed was reached whatever happens next, so the check date is stored first; the planning
// below reads it.
void SoftwareUpdater::foundUpdate(const UpdateFeed& feed) {
    checkedFeed();
    if (!m_userStarted) {
        // A version already offered or downloaded by a check of its own is not announced again
        // every day; the user can still ask.
        const QString announced = m_settings.announcedVersion();
        // With 2.1 already announced, a feed offering 2.1 ends quietly here, while 2.2 goes on.
        if (!announced.isEmpty() && !UpdateFeed::isNewer(feed.version, announced)) {
            finish();
            scheduleFromLastCheck();
            return;
        }
        if (automaticallyDownloadsUpdates()) {
            // Moves from checking to downloading without begin(): checks stay unavailable
            // throughout, so there is no change to announce. The version is stored before
            // download(), which may fail before it returns.
            m_work = Work::downloading;
            m_downloadingVersion = feed.version;
            m_checker.download(feed);
            return;
        }
    }
    const bool userStarted = m_userStarted;
    // Recorded for a user's own check too, so the next automatic one does not offer the same
    // version again.
    m_settings.setAnnouncedVersion(feed.version);
    finish();
    scheduleFromLastCheck();
    Q_EMIT updateFound(feed, userStarted);
}

// With the default schedule, a last check 10 hours ago puts the next one 14 hours from now; one 3
// days ago, or none at all, puts it 30 seconds from now.
void SoftwareUpdater::scheduleFromLastCheck() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime due = now.addMSecs(m_schedule.launchDelay.count());
    if (const std::optional<QDateTime> last = lastUpdateCheckDate()) {
        // A last check in the future (the clock was set back) waits one interval from now
        // rather than until that date comes round again.
        const QDateTime fromLast = (*last > now ? now : *last).addMSecs(m_schedule.interval.count());
        due = std::max(due, fromLast);
    }
    scheduleAt(due);
}

void SoftwareUpdater::scheduleRetry() {
    scheduleAt(QDateTime::currentDateTimeUtc().addMSecs(m_schedule.retryDelay.count()));
}

// Clears the old plan first, so that with checks off or no address there is neither a running
// timer nor a due time.
void SoftwareUpdater::scheduleAt(const QDateTime& due) {
    m_timer.stop();
    m_nextCheck.reset();
    if (!isConfigured() || !automaticallyChecksForUpdates())
        return;
    m_nextCheck = due;
    armTimer();
}

// Needs m_nextCheck to be set. A check due in 150 minutes wakes the timer after 60, 120 and 150
// minutes; an overdue one gives a wait of 0.
void SoftwareUpdater::armTimer() {
    // Qt's timers run on a clock that stops while the machine sleeps: the timer only wakes us at
    // most hourly, and the wall clock says whether the check is due.
    constexpr qint64 kLongestWait = 60 * 60 * 1000;
    const qint64 wait =
        std::clamp<qint64>(QDateTime::currentDateTimeUtc().msecsTo(*m_nextCheck), 0, kLongestWait);
    m_timer.start(std::chrono::milliseconds(wait));
}

void SoftwareUpdater::onTimer() {
    if (!m_nextCheck)
        return;
    if (QDateTime::currentDateTimeUtc() < *m_nextCheck) {
        armTimer();
        return;
    }
    // Work that runs now schedules the next check when it ends.
    if (m_work != Work::none)
        return;
    // Nothing is planned while the check runs; the handler that ends it sets the next due time.
    m_nextCheck.reset();
    begin(Work::checking, false);
    m_checker.check();
}

} // namespace vantle
