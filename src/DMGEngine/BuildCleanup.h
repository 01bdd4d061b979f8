#pragma once

#include <QList>
#include <QString>

namespace vantle {
class MountTracker;
}

namespace vantle::DMGBuilder {

// One item the clean-up meant to remove and could not: a file or folder, or a disk image it could
// not eject (named by its mount point).
struct LeftBehind {
    QString path;
    QString logLine; // names the item and the reason, for the build log

    bool operator==(const LeftBehind&) const = default;
};

// The end of every build, whatever its outcome: force-detaches each mount point still tracked
// (one attempt each, failures ignored) and, unless `keep`, removes the work folder. It takes no
// cancellation: a cancelled build must still eject its images and remove its folder. Never
// fails. A mount point whose eject failed (unless it is empty), and any folder on another file
// system, is left in place with everything in it: deleting through a volume that is still
// attached would destroy what the volume holds. Returns each item it meant to remove and could
// not (a folder it cannot read, a file it may not delete, a volume still attached, also in a kept
// folder), so that the build log and the user learn what is left behind.
QList<LeftBehind> cleanup(const QString& workFolder, const MountTracker& mounts, bool keep);

} // namespace vantle::DMGBuilder
