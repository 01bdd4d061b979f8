#pragma once

#include "Services/Updates/SoftwareUpdater.h"

#include <QDateTime>
#include <QObject>
#include <optional>

namespace vantle {

// The application's one handle on the update component, for menus and views: whether a
// user-started check may begin now and when the last check ran, republished from the component
// on a later turn of the event loop (so even the first values arrive after construction) and
// announced only when they change. Without a feed address built in, no check can ever begin and
// `unavailableReason` says why.
class AppUpdater : public QObject {
    Q_OBJECT

public:
    // On the feed address and key fixed at build time and the component's settings file.
    explicit AppUpdater(QObject* parent = nullptr);
    AppUpdater(UpdateChecker::Configuration configuration, const QString& settingsPath,
               SoftwareUpdater::Schedule schedule = {}, QObject* parent = nullptr);

    SoftwareUpdater& controller() { return m_controller; }
    bool canCheckForUpdates() const { return m_canCheck; }
    std::optional<QDateTime> lastCheck() const { return m_lastCheck; }
    // Empty when checks are possible.
    QString unavailableReason() const;

    // A user-started check; the component's windows show its outcome.
    void checkForUpdates();

    // The configuration of this build: the feed, the key, this version and the download folder.
    static UpdateChecker::Configuration buildConfiguration();

Q_SIGNALS:
    void canCheckForUpdatesChanged();
    void lastCheckChanged();

private:
    void setCanCheck(bool value);
    void setLastCheck(const std::optional<QDateTime>& value);

    SoftwareUpdater m_controller;
    bool m_canCheck = false;
    std::optional<QDateTime> m_lastCheck;
};

} // namespace vantle
