#pragma once

#include "Persistence/ProjectSummary.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

namespace vantle {

namespace platform {
class UserDefaults;
}

// The recently opened projects: the paths kept in the user defaults, most recent first, merged
// with the desktop's own recent documents of this application, each summarized from its
// package. Used on the main thread; the packages are read on a worker.
class RecentProjects : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kMaxStoredPaths = 30;
    // The largest thumbnail kept: a card at its widest on a screen of two pixels per point.
    static constexpr QSize kMaxThumbnailSize{800, 500};

    // The desktop's recent documents of this application, most recent first. Called on a worker.
    using SystemList = std::function<QStringList()>;

    // `summaries` stays empty until the first refresh().
    RecentProjects(QString key, platform::UserDefaults& defaults, SystemList systemList,
                   QObject* parent = nullptr);
    // On the standard user defaults and the desktop's recently-used list.
    explicit RecentProjects(QString key, QObject* parent = nullptr);

    const QList<ProjectSummary>& summaries() const { return m_summaries; }

    // Summarizes every stored and system-listed package again on a worker; one that cannot be
    // summarized is left out but stays stored. Only the newest refresh lands: `summaries` changes
    // on the main thread when it does, and `refreshed` follows even when nothing changed. The
    // first one also removes what killed saves left beside the stored packages
    // (ProjectPackage::removeAbandonedSaves).
    void refresh();
    // Whether the newest refresh has yet to land.
    bool isRefreshing() const { return m_refreshing; }
    // Puts the package first in the stored paths, then refreshes.
    void note(const QString& packagePath);
    // Forgets the stored path, then refreshes. The desktop's own list is not changed.
    void remove(const QString& packagePath);

    QStringList storedPaths() const;

Q_SIGNALS:
    void summariesChanged();
    void refreshed();

private:
    void store(QStringList paths);
    void land(quint64 generation, QList<ProjectSummary> summaries);

    const QString m_key;
    platform::UserDefaults& m_defaults;
    const SystemList m_systemList;
    QList<ProjectSummary> m_summaries;
    quint64 m_generation = 0;
    // The newest generation, shared with the workers: one overtaken stops between packages.
    std::shared_ptr<std::atomic<quint64>> m_latestGeneration = std::make_shared<std::atomic<quint64>>(0);
    bool m_refreshing = false;
};

} // namespace vantle
