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
    const qint64 fields[] = {qint64(status.st_mode),         qint64(status.st_size),
                             qint64(status.st_ino),          qint64(status.st_mtim.tv_sec),
                             qint64(status.st_mtim.tv_nsec), qint64(status.st_ctim.tv_sec),
                             qint64(status.st_ctim.tv_nsec)};
    digest.addData(path);
    digest.addData(QByteArrayView("\0", 1));
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(fields), sizeof fields));
}

// Visits every item below the open `folder` in name order, depth first; false when a folder
// cannot be listed or an item cannot be looked at.
template <typename Visit> bool walk(int folder, const QByteArray& relative, const Visit& visit) {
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
    struct stat status {};
    if (!folder.isOpen() || ::fstat(folder.get(), &status) != 0)
        return {};
    // One walk seals and takes the fingerprint: an item's write permission is dropped where it
    // is found, and its status is taken as it is left. Folders stay readable and searchable, so
    // the items inside are still reached; sealing an item changes nothing about its folder.
    if ((status.st_mode & kWriteBits) != 0 &&
        (::fchmod(folder.get(), status.st_mode & 07777 & ~kWriteBits) != 0 ||
         ::fstat(folder.get(), &status) != 0))
        return {};
    QCryptographicHash digest(QCryptographicHash::Sha256);
    addStatus(digest, {}, status);
    const bool complete = walk(
        folder.get(), {}, [&](int parent, const QByteArray& name, const QByteArray& path, struct stat item) {
            if (!S_ISLNK(item.st_mode) && (item.st_mode & kWriteBits) != 0) {
                ::fchmodat(parent, name.constData(), item.st_mode & 07777 & ~kWriteBits, 0);
                if (::fstatat(parent, name.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0)
                    return false;
            }
            addStatus(digest, path, item);
            return true;
        });
    return complete ? digest.result().toHex() : QByteArray();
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
