#include "DMGEngine/MountTracker.h"

#include <QDir>

namespace vantle {

// Paths are kept clean so "…/mnt/" and "…/mnt" name the same mount point.
void MountTracker::add(const QString& mountPoint) {
    std::lock_guard lock(m_mutex);
    m_mountPoints.append(QDir::cleanPath(mountPoint));
}

void MountTracker::remove(const QString& mountPoint) {
    std::lock_guard lock(m_mutex);
    m_mountPoints.removeAll(QDir::cleanPath(mountPoint));
}

QStringList MountTracker::all() const {
    std::lock_guard lock(m_mutex);
    return m_mountPoints;
}

} // namespace vantle
