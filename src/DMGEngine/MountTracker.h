#pragma once

#include <QString>
#include <QStringList>
#include <mutex>

namespace vantle {

// The mount points one build has attached and not yet detached, in the order they were added,
// so the build's clean-up can force-detach whatever is left.
class MountTracker {
public:
    MountTracker() = default;
    MountTracker(const MountTracker&) = delete;
    MountTracker& operator=(const MountTracker&) = delete;

    // Adding a mount point twice keeps two entries.
    void add(const QString& mountPoint);
    // Removes every entry of that mount point; one never added changes nothing.
    void remove(const QString& mountPoint);
    // A copy of the list.
    QStringList all() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_mountPoints;
};

} // namespace vantle
