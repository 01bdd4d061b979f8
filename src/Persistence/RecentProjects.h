#pragma once

#include "Persistence/ProjectSummary.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace vantle {

namespace platform {
class UserDefaults;
}

// The recently opened projects: the paths kept in the user defaults, most recent first, merged
// with the desktop's own recent documents of this application, each summarized from its
// package. Main thread only.
class RecentProjects : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kMaxStoredPaths = 30;

    // The desktop's recent documents of this application, most recent first.
    using SystemList = std::function<QStringList()>;

    // `summaries` stays empty until the first refresh().
    RecentProjects(QString key, platform::UserDefaults& defaults, SystemList systemList,
                   QObject* parent = nullptr);
    // On the standard user defaults and the desktop's recently-used list.
    explicit RecentProjects(QString key, QObject* parent = nullptr);

    const QList<ProjectSummary>& summaries() const { return m_summaries; }

    // Summarizes every stored and system-listed package again; one that cannot be summarized
    // is left out but stays stored.
    void refresh();
    // Puts the package first in the stored paths, then refreshes.
    void note(const QString& packagePath);
    // Forgets the stored path, then refreshes. The desktop's own list is not changed.
    void remove(const QString& packagePath);

    QStringList storedPaths() const;

Q_SIGNALS:
    void summariesChanged();

private:
    void store(QStringList paths);

    const QString m_key;
    platform::UserDefaults& m_defaults;
    const SystemList m_systemList;
    QList<ProjectSummary> m_summaries;
};

} // namespace vantle
