#pragma once

#include "Features/Shell/UpdateChecker.h"

#include <QDateTime>
#include <QObject>
#include <optional>

namespace vantle {

// The observable wrapper of the update component for menus and views: whether a user-started
// check may begin now and when the last check ran. Both are announced only when they change.
// Without a feed address built in, no check can ever begin and `unavailableReason` says why.
class AppUpdater : public QObject {
    Q_OBJECT

public:
    // On the feed address and key fixed at build time.
    explicit AppUpdater(QObject* parent = nullptr);
    explicit AppUpdater(UpdateChecker::Configuration configuration, QObject* parent = nullptr);

    UpdateChecker& controller() { return m_checker; }
    bool canCheckForUpdates() const { return m_canCheck; }
    std::optional<QDateTime> lastCheck() const { return m_lastCheck; }
    // Empty when checks are possible.
    QString unavailableReason() const;

    // A user-started check; its outcome comes through the controller's signals.
    void checkForUpdates();

    // The configuration of this build: the feed, the key, this version and the download folder.
    static UpdateChecker::Configuration buildConfiguration();

Q_SIGNALS:
    void canCheckForUpdatesChanged();
    void lastCheckChanged();

private:
    void setCanCheck(bool value);
    void setLastCheck(const std::optional<QDateTime>& value);

    UpdateChecker m_checker;
    bool m_canCheck = false;
    std::optional<QDateTime> m_lastCheck;
};

} // namespace vantle
