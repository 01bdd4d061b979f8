/*
 * Relays the update component's state to menus and views and passes the user's request for a check
 * back to it. Values reach the two setters from queued signals or from one posted first read, and
 * the setters store them and announce real changes. The getters therefore answer from the copies
 * kept here, which can trail the component by a turn of the event loop.
 */
#include "Services/Updates/AppUpdater.h"

#include "Platform/GUIThread.h"
#include "Platform/Localization.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace vantle {

namespace {
// The component's signal carries a plain date in which an invalid one means "never checked"; here
// that becomes an empty optional.
std::optional<QDateTime> dateOrNone(const QDateTime& date) {
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}
} // namespace

AppUpdater::AppUpdater(QObject* parent)
    : AppUpdater(buildConfiguration(), UpdateSettings::standardFilePath(), {}, parent) {}

AppUpdater::AppUpdater(UpdateChecker::Configuration configuration, const QString& settingsPath,
                       SoftwareUpdater::Schedule schedule, QObject* parent)
    : QObject(parent), m_controller(std::move(configuration), settingsPath, schedule) {
    // Queued with this object as context: a value announced after it is gone is dropped, and
    // every value, the first ones too, arrives on a later turn of the event loop.
    connect(&m_controller, &SoftwareUpdater::canCheckForUpdatesChanged, this, &AppUpdater::setCanCheck,
            Qt::QueuedConnection);
    connect(
        &m_controller, &SoftwareUpdater::lastUpdateCheckDateChanged, this,
        [this](const QDateTime& date) { setLastCheck(dateOrNone(date)); }, Qt::QueuedConnection);
    // The values are read when the posted call runs, not when it is posted, so a change made in
    // between is not overwritten by an older value.
    platform::postToGUIThread(QPointer<AppUpdater>(this), [](AppUpdater& updater) {
        updater.setCanCheck(updater.m_controller.canCheckForUpdates());
        updater.setLastCheck(updater.m_controller.lastUpdateCheckDate());
    });
}

QString AppUpdater::unavailableReason() const {
    return m_controller.isConfigured()
               ? QString()
               : localized(
                     "Updates cannot be checked: this copy of Vantle was built without an update address.");
}

void AppUpdater::checkForUpdates() {
    m_controller.checkForUpdates();
}

// Without the build macros the address and key are not set here, and isConfigured() then refuses
// to check. The key is given as base64 and has to decode to exactly 32 bytes.
UpdateChecker::Configuration AppUpdater::buildConfiguration() {
    UpdateChecker::Configuration configuration;
#ifdef VANTLE_UPDATE_FEED_URL
    configuration.feedURL = QUrl(QStringLiteral(VANTLE_UPDATE_FEED_URL));
#endif
#ifdef VANTLE_UPDATE_PUBLIC_KEY
    configuration.publicKey = QByteArray::fromBase64(QByteArrayLiteral(VANTLE_UPDATE_PUBLIC_KEY));
#endif
    // Read once, so the application version must be set before the updater is made; newer feeds
    // are recognised by comparing with it.
    configuration.currentVersion = QCoreApplication::applicationVersion();
    configuration.downloadFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) +
                                   QStringLiteral("/Vantle Updates");
    return configuration;
}

void AppUpdater::setCanCheck(bool value) {
    if (m_canCheck == value)
        return;
    m_canCheck = value;
    Q_EMIT canCheckForUpdatesChanged();
}

void AppUpdater::setLastCheck(const std::optional<QDateTime>& value) {
    if (m_lastCheck == value)
        return;
    m_lastCheck = value;
    Q_EMIT lastCheckChanged();
}

} // namespace vantle
