#include "Features/Shell/SoftwareUpdater.h"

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
    connect(&m_timer, &QTimer::timeout, this, &SoftwareUpdater::runScheduledCheck);

    connect(&m_checker, &UpdateChecker::upToDate, this, [this] {
        checkedFeed();
        const bool userStarted = m_userStarted;
        finish();
        scheduleCheck(m_schedule.launchDelay);
        if (userStarted)
            Q_EMIT noUpdateFound();
    });
    connect(&m_checker, &UpdateChecker::updateAvailable, this, [this](const UpdateFeed& feed) {
        checkedFeed();
        if (!m_userStarted && automaticallyDownloadsUpdates()) {
            m_work = Work::downloading;
            m_checker.download(feed);
            return;
        }
        const bool userStarted = m_userStarted;
        finish();
        scheduleCheck(m_schedule.launchDelay);
        Q_EMIT updateFound(feed, userStarted);
    });
    connect(&m_checker, &UpdateChecker::downloaded, this, [this](const QString& path) {
        finish();
        scheduleCheck(m_schedule.launchDelay);
        Q_EMIT updateDownloaded(path);
    });
    connect(&m_checker, &UpdateChecker::failed, this, [this](const QString& message) {
        const bool userStarted = m_userStarted;
        finish();
        scheduleCheck(m_schedule.retryDelay);
        if (userStarted)
            Q_EMIT updateFailed(message);
        else
            qCInfo(updates) << "The automatic update check failed:" << message;
    });

    scheduleCheck(m_schedule.launchDelay);
}

SoftwareUpdater::~SoftwareUpdater() = default;

bool SoftwareUpdater::canCheckForUpdates() const {
    return isConfigured() && m_work == Work::none;
}

void SoftwareUpdater::setAutomaticallyChecksForUpdates(bool value) {
    m_settings.setAutomaticallyChecks(value);
    scheduleCheck(m_schedule.launchDelay);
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
    begin(Work::downloading, true);
    m_checker.download(feed);
}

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
    if (could != canCheckForUpdates())
        Q_EMIT canCheckForUpdatesChanged(canCheckForUpdates());
}

void SoftwareUpdater::checkedFeed() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_settings.setLastCheck(now);
    Q_EMIT lastUpdateCheckDateChanged(now);
}

void SoftwareUpdater::scheduleCheck(std::chrono::milliseconds earliest) {
    m_timer.stop();
    if (!isConfigured() || !automaticallyChecksForUpdates())
        return;
    // Due one interval after the last successful check; a last check in the future (the clock was
    // set back) waits at most one interval rather than until that date comes round again.
    std::chrono::milliseconds wait{0};
    if (const std::optional<QDateTime> last = lastUpdateCheckDate()) {
        const std::chrono::milliseconds since(last->msecsTo(QDateTime::currentDateTimeUtc()));
        wait = since < std::chrono::milliseconds(0) ? m_schedule.interval
                                                   : std::max(m_schedule.interval - since, wait);
    }
    m_timer.start(std::max(wait, earliest));
}

void SoftwareUpdater::runScheduledCheck() {
    // Work that runs now schedules the next check when it ends.
    if (m_work != Work::none)
        return;
    begin(Work::checking, false);
    m_checker.check();
}

} // namespace vantle
