#include "DMGEngine/BuildCleanup.h"

#include "DMGEngine/DiskImageOperations.h"
#include "DMGEngine/MountTracker.h"
#include "Platform/FolderListing.h"
#include "Platform/Localization.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle::DMGBuilder {

namespace {

LeftBehind notRemoved(const QByteArray& path, int error) {
    const QString name = QFile::decodeName(path);
    return {name,
            localized("Could not remove “%1”: %2").arg(name, QString::fromLocal8Bit(std::strerror(error)))};
}

LeftBehind notEjected(const QByteArray& path) {
    const QString name = QFile::decodeName(path);
    return {name, localized("Could not eject the disk image attached at “%1”").arg(name)};
}

// Whether a mount point still shows something: an empty one is just a folder, whatever the eject said.
bool holdsItems(const QByteArray& path) {
    const std::optional<std::vector<QByteArray>> names = platform::FolderListing::names(path);
    return !names || !names->empty();
}

// Removes the item and, for a folder, everything in it, never entering a spared folder or one
// on another device. Returns whether the item is gone; an item that should have gone and did not
// is added to `failures`, but a folder only kept by what is left inside it is not named again.
bool removeTree(const QByteArray& path, dev_t device, const QSet<QByteArray>& spared,
                QList<LeftBehind>& failures) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        if (errno == ENOENT)
            return true;
        failures.append(notRemoved(path, errno));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        if (::unlink(path.constData()) == 0 || errno == ENOENT)
            return true;
        failures.append(notRemoved(path, errno));
        return false;
    }
    // A folder whose eject failed is only removed when empty: then no volume shows through it
    // (an attach that was cancelled before it mounted anything leaves just such a folder).
    if (spared.contains(path)) {
        if (::rmdir(path.constData()) == 0)
            return true;
        failures.append(notEjected(path));
        return false;
    }
    // Another file system inside the work folder is a volume still mounted there.
    if (info.st_dev != device) {
        failures.append(notEjected(path));
        return false;
    }

    // The copy of the user's app keeps its modes, and a read-only folder (signed frameworks often
    // are 0555) would keep what is in it for good, even from rm -rf. Folders of our own get write
    // permission first; a folder of another user's stays as it is and is named below.
    if ((info.st_mode & S_IRWXU) != S_IRWXU && info.st_uid == ::geteuid())
        ::chmod(path.constData(), (info.st_mode & 07777) | S_IRWXU);
    const std::optional<std::vector<QByteArray>> names = platform::FolderListing::names(path);
    if (!names) {
        failures.append(notRemoved(path, errno));
        return false;
    }
    bool emptied = true;
    for (const QByteArray& name : *names)
        emptied = removeTree(path + '/' + name, device, spared, failures) && emptied;
    if (::rmdir(path.constData()) == 0 || errno == ENOENT)
        return true;
    if (emptied)
        failures.append(notRemoved(path, errno));
    return false;
}

} // namespace

QList<LeftBehind> cleanup(const QString& workFolder, const MountTracker& mounts, bool keep) {
    QSet<QByteArray> stillAttached;
    for (const QString& mountPoint : mounts.all()) {
        if (!DMGBuilder::forceDetach(mountPoint))
            stillAttached.insert(QFile::encodeName(QDir::cleanPath(mountPoint)));
    }
    QList<LeftBehind> failures;
    if (keep) {
        for (const QString& mountPoint : mounts.all()) {
            const QByteArray path = QFile::encodeName(QDir::cleanPath(mountPoint));
            if (stillAttached.contains(path) && holdsItems(path))
                failures.append(notEjected(path));
        }
        return failures;
    }

    const QByteArray root = QFile::encodeName(QDir::cleanPath(workFolder));
    struct stat info {};
    if (::lstat(root.constData(), &info) != 0)
        return failures;
    removeTree(root, info.st_dev, stillAttached, failures);
    return failures;
}

} // namespace vantle::DMGBuilder
