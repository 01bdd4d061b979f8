#pragma once

#include <QString>
#include <QStringList>

namespace vantle {
class MountTracker;
}

namespace vantle::DMGBuilder {

// The end of every build, whatever its outcome: force-detaches each mount point still tracked
// (one attempt each, failures ignored) and, unless `keep`, removes the work folder. It takes no
// cancellation: a cancelled build must still eject its images and remove its folder. Never
// fails. A mount point whose eject failed (unless it is empty), and any folder on another file
// system, is left in place with everything in it: deleting through a volume that is still
// attached would destroy what the volume holds. Returns a line for each item it meant to remove
// and could not (a folder it cannot read, a file it may not delete), naming it and the reason,
// so that the build log says what is left behind.
QStringList cleanup(const QString& workFolder, const MountTracker& mounts, bool keep);

} // namespace vantle::DMGBuilder
