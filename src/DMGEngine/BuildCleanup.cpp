#include "DMGEngine/BuildCleanup.h"

#include "DMGEngine/MountTracker.h"
#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "Platform/CancellationToken.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle::DMGBuilder {

namespace {

// Removes the item and, for a folder, everything in it, never entering a spared folder or one
// on another device. Returns whether the item is gone.
bool removeTree(const QByteArray& path, dev_t device, const QSet<QByteArray>& spared) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return ::unlink(path.constData()) == 0 || errno == ENOENT;
    if (info.st_dev != device)
        return false;
    // A folder whose eject failed is only removed when empty: then no volume shows through it
    // (an attach that was cancelled before it mounted anything leaves just such a folder).
    if (spared.contains(path))
        return ::rmdir(path.constData()) == 0;

    std::vector<QByteArray> children;
    if (DIR* folder = ::opendir(path.constData())) {
        while (const dirent* entry = ::readdir(folder)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                children.push_back(path + '/' + name);
        }
        ::closedir(folder);
    }
    for (const QByteArray& child : children)
        removeTree(child, device, spared);
    return ::rmdir(path.constData()) == 0 || errno == ENOENT;
}

} // namespace

void cleanup(const QString& workFolder, const MountTracker& mounts, bool keep) {
    const CancellationToken notCancellable;
    QSet<QByteArray> stillAttached;
    for (const QString& mountPoint : mounts.all()) {
        bool detached = false;
        try {
            detached = ProcessRunner::run(ToolPaths::kHdiutil,
                                          {QStringLiteral("detach"), mountPoint, QStringLiteral("-force")},
                                          {}, notCancellable)
                           .status == 0;
        } catch (...) {
        }
        if (!detached)
            stillAttached.insert(QFile::encodeName(QDir::cleanPath(mountPoint)));
    }
    if (keep)
        return;

    const QByteArray root = QFile::encodeName(QDir::cleanPath(workFolder));
    struct stat info {};
    if (::lstat(root.constData(), &info) != 0)
        return;
    removeTree(root, info.st_dev, stillAttached);
}

} // namespace vantle::DMGBuilder
