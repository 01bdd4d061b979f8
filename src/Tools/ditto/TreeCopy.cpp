#include "Tools/ditto/TreeCopy.h"

#include "Platform/ExtendedAttributes.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FileHoles.h"
#include "Platform/FolderListing.h"
#include "Platform/Localization.h"
#include "Platform/PathInsideFolder.h"
#include "Platform/SymbolicLinkTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace vantle::ditto {

namespace {

QString decoded(const QByteArray& path) {
    return QFile::decodeName(path);
}

[[noreturn]] void fail(const QByteArray& path, int code) {
    throw CopyError(QStringLiteral("%1: %2").arg(decoded(path), QString::fromLocal8Bit(strerror(code))));
}

QByteArray child(const QByteArray& folder, const char* name) {
    return folder.endsWith('/') ? QByteArray(folder + name) : QByteArray(folder + '/' + name);
}

std::vector<QByteArray> entries(const QByteArray& folder) {
    std::optional<std::vector<QByteArray>> names = platform::FolderListing::names(folder);
    if (!names)
        fail(folder, errno);
    return std::move(*names);
}

bool lstatOf(const QByteArray& path, struct stat& info) {
    return ::lstat(path.constData(), &info) == 0;
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

TreeCopy::TreeCopy(FileCopied fileCopied, TreeLookedAt treeLookedAt)
    : m_fileCopied(std::move(fileCopied)), m_treeLookedAt(std::move(treeLookedAt)) {}

void TreeCopy::copy(const QString& source, const QString& destination) {
    const QByteArray from = QFile::encodeName(source);
    QByteArray to = QFile::encodeName(destination);
    struct stat info {};
    if (!lstatOf(from, info))
        fail(from, errno);
    if (S_ISDIR(info.st_mode)) {
        // Copying a folder into itself would never end.
        const QString canonicalSource = QFileInfo(source).canonicalFilePath();
        const QString absoluteDestination = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
        QString probe = absoluteDestination;
        while (!QFileInfo::exists(probe) && probe != QDir::rootPath())
            probe = QFileInfo(probe).path();
        const QString resolved = QFileInfo(probe).canonicalFilePath() + absoluteDestination.mid(probe.size());
        if (resolved == canonicalSource || platform::isBelow(canonicalSource, resolved))
            throw CopyError(localized("%1: the destination lies inside the source.").arg(destination));
    } else {
        struct stat target {};
        // A file copied onto an existing folder lands inside it.
        if (::stat(to.constData(), &target) == 0 && S_ISDIR(target.st_mode))
            to = child(to, QFileInfo(source).fileName().toLocal8Bit().constData());
    }
    const QString parent = QFileInfo(decoded(to)).absolutePath();
    if (!QDir().mkpath(parent))
        throw CopyError(localized("%1: cannot create the folder.").arg(parent));
    m_copied.clear();
    m_folders.clear();
    std::vector<SourceItem> before;
    lookAt(from, before);
    if (m_treeLookedAt)
        m_treeLookedAt();
    {
        TaskCrew crew(TaskCrew::threadsForFiles());
        copyItem(from, to, crew);
        crew.finish();
    }
    finishFolders();
    checkSourceUnchanged(before);
}

void TreeCopy::finishFolders() {
    // Once every file is in place, and deepest first: a folder's mode may shut the way to what is
    // inside it, and an item added or removed in it afterwards would move its times.
    for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it) {
        copyAttributes(it->source, it->destination, false);
        copyTimesAndMode(it->destination, it->info, false);
    }
}

void TreeCopy::lookAt(const QByteArray& path, std::vector<SourceItem>& items) {
    struct stat info {};
    if (!lstatOf(path, info))
        fail(path, errno);
    items.push_back(itemOf(path, info));
    if (S_ISDIR(info.st_mode))
        lookInto(path, items);
}

void TreeCopy::lookInto(const QByteArray& folder, std::vector<SourceItem>& items) {
    // Each item looked at from its open folder: no path to resolve again from the root per item.
    const FileDescriptor open(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!open.isOpen())
        fail(folder, errno);
    std::optional<std::vector<QByteArray>> names = platform::FolderListing::names(open.get());
    if (!names)
        fail(folder, errno);
    for (const QByteArray& name : *names) {
        const QByteArray path = child(folder, name.constData());
        struct stat info {};
        if (::fstatat(open.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            fail(path, errno);
        items.push_back(itemOf(path, info));
        if (S_ISDIR(info.st_mode))
            lookInto(path, items);
    }
}

TreeCopy::SourceItem TreeCopy::itemOf(const QByteArray& path, const struct stat& info) {
    return {path,        mode_t(info.st_mode & S_IFMT), info.st_size, info.st_mtim, info.st_dev, info.st_ino,
            info.st_ctim};
}

bool TreeCopy::sameItem(const SourceItem& a, const SourceItem& b) {
    return a.type == b.type && a.size == b.size && sameTime(a.modified, b.modified) && a.device == b.device &&
           a.inode == b.inode && sameTime(a.changed, b.changed);
}

void TreeCopy::checkSourceUnchanged(const std::vector<SourceItem>& before) const {
    const auto removed = [](const QByteArray& path) {
        return CopyError(localized("%1 was removed while it was being copied; the copy would be incomplete. "
                                   "Try again once nothing is writing to it.")
                             .arg(decoded(path)));
    };
    const auto changed = [](const QByteArray& path) {
        return CopyError(localized("%1 changed while it was being copied; the copy would mix old and new "
                                   "files. Try again once nothing is writing to it.")
                             .arg(decoded(path)));
    };
    // A folder's modification time changes when an item is added, removed or renamed in it, so
    // the folders cover what the files alone would miss. Latest first: a folder comes before its
    // items, and a removed file is better named than the folder it left.
    for (auto it = m_copied.rbegin(); it != m_copied.rend(); ++it) {
        struct stat now {};
        if (!lstatOf(it->path, now))
            throw removed(it->path);
        if (!sameItem(itemOf(it->path, now), *it))
            throw changed(it->path);
    }
    // Then against the tree as it was before anything was copied: both walks list a folder the
    // same way while it is unchanged, so they pair up item by item.
    const size_t paired = std::min(before.size(), m_copied.size());
    size_t first = 0;
    while (first < paired && before[first].path == m_copied[first].path)
        ++first;
    if (first == paired && before.size() == m_copied.size()) {
        for (size_t i = paired; i-- > 0;) {
            if (!sameItem(before[i], m_copied[i]))
                throw changed(m_copied[i].path);
        }
        return;
    }
    // An item added, removed or renamed before the copy reached its folder: the first one the
    // two walks disagree on is named.
    struct stat now {};
    if (first < before.size() && !lstatOf(before[first].path, now))
        throw removed(before[first].path);
    throw changed(first < m_copied.size() ? m_copied[first].path : before[first].path);
}

void TreeCopy::copyItem(const QByteArray& source, const QByteArray& destination, TaskCrew& crew) {
    struct stat info {};
    if (!lstatOf(source, info))
        fail(source, errno);
    m_copied.push_back(itemOf(source, info));

    // The destination is made first and looked at only when something is there already: into a
    // new folder, as a build copies, that look would be one more call per item on this thread.
    if (S_ISDIR(info.st_mode)) {
        if (::mkdir(destination.constData(), 0700) != 0) {
            struct stat existing {};
            if (errno != EEXIST || !lstatOf(destination, existing))
                fail(destination, errno);
            if (S_ISDIR(existing.st_mode)) {
                // Open the folder up while it is filled; its own mode comes last.
                ::chmod(destination.constData(), (existing.st_mode & 07777) | S_IRWXU);
            } else if (::unlink(destination.constData()) != 0 ||
                       ::mkdir(destination.constData(), 0700) != 0) {
                fail(destination, errno);
            }
        }
        m_folders.push_back({source, destination, info});
        for (const QByteArray& name : entries(source))
            copyItem(child(source, name.constData()), child(destination, name.constData()), crew);
        return;
    }

    if (S_ISLNK(info.st_mode)) {
        const std::optional<QByteArray> target = platform::SymbolicLinkTarget::read(source);
        if (!target)
            fail(source, errno);
        if (::symlink(target->constData(), destination.constData()) != 0) {
            if (errno != EEXIST)
                fail(destination, errno);
            makeRoom(destination);
            if (::symlink(target->constData(), destination.constData()) != 0)
                fail(destination, errno);
        }
        copyAttributes(source, destination, true);
        copyTimesAndMode(destination, info, true);
    } else if (S_ISREG(info.st_mode)) {
        crew.add([this, file = createFile(source, destination, info)] { fillFile(*file); },
                 uint64_t(info.st_size));
    } else {
        throw CopyError(
            localized("%1: not a file, folder or symbolic link; it cannot be copied.").arg(decoded(source)));
    }
}

void TreeCopy::makeRoom(const QByteArray& destination) {
    struct stat existing {};
    if (!lstatOf(destination, existing))
        fail(destination, errno);
    if (S_ISDIR(existing.st_mode))
        throw CopyError(localized("%1: a folder is in the way of a file.").arg(decoded(destination)));
    if (::unlink(destination.constData()) != 0)
        fail(destination, errno);
}

namespace {

// Copies bytes [from, to) of `in` to the same place in `out`: by the kernel where it can, else
// through `buffer` (made on first need). False when `in` ended first: it shrank meanwhile, which
// the check at the end names.
bool copyRange(int in, int out, off_t from, off_t to, std::vector<char>& buffer, const QByteArray& source,
               const QByteArray& destination) {
    while (from < to) {
        if (buffer.empty()) {
            loff_t inOffset = from;
            loff_t outOffset = from;
            const ssize_t copied = ::copy_file_range(in, &inOffset, out, &outOffset, size_t(to - from), 0);
            if (copied > 0) {
                from += copied;
                continue;
            }
            if (copied == 0)
                return false;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
                fail(source, errno);
            buffer.resize(size_t(1) << 20);
        }
        const ssize_t got =
            ::pread(in, buffer.data(), size_t(std::min<off_t>(to - from, off_t(buffer.size()))), from);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(source, errno);
        if (got == 0)
            return false;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::pwrite(out, buffer.data() + done, size_t(got - done), from + done);
            if (put < 0 && errno == EINTR)
                continue;
            // A write that takes nothing is a full disk; trying again would spin for ever.
            if (put <= 0)
                fail(destination, put == 0 ? ENOSPC : errno);
            done += put;
        }
        from += got;
    }
    return true;
}

} // namespace

// A file the walk has created and opened, for the crew to fill in.
struct TreeCopy::CreatedFile {
    QByteArray source;
    QByteArray destination;
    struct stat info;
    FileDescriptor in;
    FileDescriptor out;
    bool started = false;

    CreatedFile(const QByteArray& source, const QByteArray& destination, const struct stat& info)
        : source(source), destination(destination), info(info) {}
    CreatedFile(const CreatedFile&) = delete;
    CreatedFile& operator=(const CreatedFile&) = delete;
    // A copy stopped by a failure before this file's turn came takes it away again: an empty file
    // would pass for a copy.
    ~CreatedFile() {
        if (!started)
            ::unlink(destination.constData());
    }
};

std::shared_ptr<TreeCopy::CreatedFile>
TreeCopy::createFile(const QByteArray& source, const QByteArray& destination, const struct stat& info) {
    FileDescriptor in{::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    if (in.get() < 0)
        fail(source, errno);
    const auto create = [&] {
        return FileDescriptor{::open(destination.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                     (info.st_mode & 0777) | S_IWUSR)};
    };
    FileDescriptor out = create();
    if (out.get() < 0 && errno == EEXIST) {
        makeRoom(destination);
        out = create();
    }
    if (out.get() < 0)
        fail(destination, errno);
    auto file = std::make_shared<CreatedFile>(source, destination, info);
    file->in = std::move(in);
    file->out = std::move(out);
    return file;
}

void TreeCopy::fillFile(CreatedFile& file) {
    file.started = true;
    // Only the file's data is copied, each run where it lies, so the holes of a sparse file stay
    // holes in the copy instead of taking their size in zeros. Up to the size the file had when it
    // was looked at: one that grew or shrank meanwhile fails the check at the end.
    const int in = file.in.get();
    const off_t size = file.info.st_size;
    // A file with a block on the disk for each of its bytes has no holes to look for: asking the
    // file system where its data lies would only cost two calls per file.
    const bool mayHaveHoles = off_t(file.info.st_blocks) * 512 < size;
    std::vector<char> buffer;
    off_t position = 0;
    while (position < size) {
        const size_t left = size_t(size - position);
        const size_t hole = mayHaveHoles ? platform::FileHoles::holeAt(in, position, left) : 0;
        const off_t data = position + off_t(hole);
        if (data >= size)
            break;
        const off_t end =
            mayHaveHoles ? data + off_t(platform::FileHoles::dataAt(in, data, left - hole)) : size;
        if (!copyRange(in, file.out.get(), data, end, buffer, file.source, file.destination))
            break;
        position = end;
    }
    // A copy that ends in a hole gets its length last.
    if (position < size && ::ftruncate(file.out.get(), size) != 0)
        fail(file.destination, errno);
    file.in.reset();
    copyAttributes(file.source, file.destination, false);
    copyTimesAndMode(file.out.get(), file.destination, file.info);
    // The copy's own close reports write-back failures.
    if (!file.out.close())
        fail(file.destination, errno);
    if (m_fileCopied) {
        const std::lock_guard lock(m_fileCopiedMutex);
        m_fileCopied(decoded(file.source));
    }
}

void TreeCopy::copyAttributes(const QByteArray& source, const QByteArray& destination, bool isLink) {
    const ssize_t size = ::llistxattr(source.constData(), nullptr, 0);
    if (size < 0) {
        if (errno == ENOTSUP)
            return;
        fail(source, errno);
    }
    if (size == 0)
        return;
    QByteArray names(qsizetype(size), '\0');
    const ssize_t got = ::llistxattr(source.constData(), names.data(), size_t(names.size()));
    if (got < 0)
        fail(source, errno);
    names.truncate(qsizetype(got));
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        const QString mac = platform::ExtendedAttributes::macName(name);
        QString error;
        if (!mac.isEmpty()) {
            // Linux keeps no user attributes on symbolic links; there is nothing to carry.
            if (isLink)
                continue;
            const auto value = platform::ExtendedAttributes::get(decoded(source), mac, &error);
            if (!value && !error.isEmpty())
                throw CopyError(error);
            if (value && !platform::ExtendedAttributes::set(decoded(destination), mac, *value, &error))
                throw CopyError(error);
            continue;
        }
        // Other namespaces (security, trusted, ACLs) are copied where this user may write them.
        const ssize_t length = ::lgetxattr(source.constData(), name.constData(), nullptr, 0);
        if (length < 0)
            continue;
        QByteArray value(qsizetype(length), '\0');
        const ssize_t read =
            ::lgetxattr(source.constData(), name.constData(), value.data(), size_t(value.size()));
        if (read >= 0)
            ::lsetxattr(destination.constData(), name.constData(), value.constData(), size_t(read), 0);
    }
}

void TreeCopy::copyTimesAndMode(int file, const QByteArray& destination, const struct stat& info) {
    // Through the open copy: no path to look up three times per file.
    if (m_superuser && ::fchown(file, info.st_uid, info.st_gid) != 0)
        fail(destination, errno);
    if (::fchmod(file, info.st_mode & 07777) != 0)
        fail(destination, errno);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (::futimens(file, times) != 0)
        fail(destination, errno);
}

void TreeCopy::copyTimesAndMode(const QByteArray& destination, const struct stat& info, bool isLink) {
    // Like ditto, only the superuser hands items to their owners; it must come before the
    // mode, since a change of owner clears the set-id bits.
    if (m_superuser && ::lchown(destination.constData(), info.st_uid, info.st_gid) != 0)
        fail(destination, errno);
    if (!isLink && ::chmod(destination.constData(), info.st_mode & 07777) != 0)
        fail(destination, errno);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (::utimensat(AT_FDCWD, destination.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        fail(destination, errno);
}

} // namespace vantle::ditto
