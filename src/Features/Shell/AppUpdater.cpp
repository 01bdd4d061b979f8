#include "Features/Shell/AppUpdater.h"

#include "Platform/Localization.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>

namespace vantle {

AppUpdater::AppUpdater(QObject* parent) : AppUpdater(buildConfiguration(), parent) {}

AppUpdater::AppUpdater(UpdateChecker::Configuration configuration, QObject* parent)
    : QObject(parent), m_checker(std::move(configuration)) {
    const auto ended = [this] {
        setLastCheck(QDateTime::currentDateTimeUtc());
        setCanCheck(m_checker.isConfigured());
    };
    connect(&m_checker, &UpdateChecker::upToDate, this, ended);
    connect(&m_checker, &UpdateChecker::updateAvailable, this, ended);
    connect(&m_checker, &UpdateChecker::failed, this, [this] { setCanCheck(m_checker.isConfigured()); });
    connect(&m_checker, &UpdateChecker::downloaded, this, [this] { setCanCheck(m_checker.isConfigured()); });
    // Like the values a framework reports, the first arrives on a later turn of the event loop.
    QTimer::singleShot(0, this, [this] { setCanCheck(m_checker.isConfigured() && !m_checker.isBusy()); });
}

QString AppUpdater::unavailableReason() const {
    return m_checker.isConfigured() ? QString() : localized("no update address was built in");
}

void AppUpdater::checkForUpdates() {
    if (!m_canCheck)
        return;
    setCanCheck(false);
    m_checker.check();
}

UpdateChecker::Configuration AppUpdater::buildConfiguration() {
    UpdateChecker::Configuration configuration;
#ifdef VANTLE_UPDATE_FEED_URL
    configuration.feedURL = QUrl(QStringLiteral(VANTLE_UPDATE_FEED_URL));
#endif
#ifdef VANTLE_UPDATE_PUBLIC_KEY
    configuration.publicKey = QByteArray::fromBase64(QByteArrayLiteral(VANTLE_UPDATE_PUBLIC_KEY));
#endif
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
