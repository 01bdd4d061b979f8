#include "Tools/hdiutil/SealedTree.h"

#include "Platform/FileDescriptor.h"
#include "Platform/FolderListing.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle::hdiutil::SealedTree {

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

void addStatus(QCryptographicHash& digest, const QByteArray& path, const struct stat& status) {
    const qint64 fields[] = {qint64(status.st_mode), qint64(status.st_size), qint64(status.st_ino),
                             qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec),
                             qint64(status.st_ctim.tv_sec), qint64(status.st_ctim.tv_nsec)};
    digest.addData(path);
    digest.addData(QByteArrayView("\0", 1));
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(fields), sizeof fields));
}

// Visits every item below the open `folder` in name order, depth first; false when a folder
// cannot be listed or an item cannot be looked at.
template <typename Visit>
bool walk(int folder, const QByteArray& relative, const Visit& visit) {
    std::optional<std::vector<QByteArray>> names = platform::FolderListing::names(folder);
    if (!names)
        return false;
    std::sort(names->begin(), names->end());
    for (const QByteArray& name : *names) {
        struct stat status {};
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        const QByteArray path = relative + '/' + name;
        if (!visit(folder, name, path, status))
            return false;
        if (!S_ISDIR(status.st_mode))
            continue;
        const FileDescriptor child(
            ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!child.isOpen() || !walk(child.get(), path, visit))
            return false;
    }
    return true;
}

FileDescriptor openRoot(const QString& root) {
    return FileDescriptor(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

QByteArray seal(const QString& root) {
    const FileDescriptor folder = openRoot(root);
    if (folder.isOpen()) {
        // Folders are sealed on the way down (they stay readable and searchable), so items inside
        // are still reached; each item's own write permission is dropped where it is found.
        walk(folder.get(), {}, [](int parent, const QByteArray& name, const QByteArray&, const struct stat& status) {
            if (!S_ISLNK(status.st_mode) && (status.st_mode & kWriteBits) != 0)
                ::fchmodat(parent, name.constData(), status.st_mode & 07777 & ~kWriteBits, 0);
            return true;
        });
        struct stat status {};
        if (::fstat(folder.get(), &status) == 0)
            ::fchmod(folder.get(), status.st_mode & 07777 & ~kWriteBits);
    }
    return fingerprint(root);
}

QByteArray fingerprint(const QString& root) {
    const FileDescriptor folder = openRoot(root);
    struct stat status {};
    if (!folder.isOpen() || ::fstat(folder.get(), &status) != 0)
        return {};
    QCryptographicHash digest(QCryptographicHash::Sha256);
    addStatus(digest, {}, status);
    const bool complete =
        walk(folder.get(), {}, [&](int, const QByteArray&, const QByteArray& path, const struct stat& item) {
            addStatus(digest, path, item);
            return true;
        });
    return complete ? digest.result().toHex() : QByteArray();
}

} // namespace vantle::hdiutil::SealedTree
