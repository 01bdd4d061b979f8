#include "DMGEngine/MoveIntoPlace.h"

#include "DMGEngine/BuildError.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FileSystemError.h"
#include "Platform/Localization.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::DMGBuilder {

namespace {

QString systemMessage(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void failMoving(const QString& source, const QString& destination, int error) {
    throw FileSystemError(
        localized("“%1” could not be moved to “%2”: %3").arg(source, destination, systemMessage(error)));
}

// rename(2), refusing an existing destination unless `replace`. Returns 0 or the error number.
int renameItem(const QByteArray& from, const QByteArray& to, bool replace) {
    if (replace)
        return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the no-replace flag: a hard link refuses an existing name as well.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

// Copies the file's bytes into a new file; returns 0 or the error number. The copy is flushed to
// the disk before it is named, so a crash cannot leave a short image under the final name.
int copyFile(const QByteArray& from, const QByteArray& to) {
    const FileDescriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    if (!in.isOpen())
        return errno;
    struct stat info {};
    if (::fstat(in.get(), &info) != 0)
        return errno;
    FileDescriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!out.isOpen())
        return errno;
    int error = 0;
    off_t remaining = info.st_size;
    while (remaining > 0 && error == 0) {
        const ssize_t copied = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, size_t(remaining), 0);
        if (copied > 0) {
            remaining -= copied;
        } else if (copied == 0) {
            error = EIO; // the source became shorter while it was copied
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
            // Older kernels copy across file systems only with sendfile.
            const ssize_t sent = ::sendfile(out.get(), in.get(), nullptr, size_t(remaining));
            if (sent > 0)
                remaining -= sent;
            else if (sent == 0)
                error = EIO;
            else if (errno != EINTR)
                error = errno;
        } else {
            error = errno;
        }
    }
    if (error == 0 && ::fsync(out.get()) != 0)
        error = errno;
    // The copy's own close reports write-back failures, so it is closed here and checked.
    if (::close(out.release()) != 0 && error == 0)
        error = errno;
    return error;
}

// Forces a file's bytes to the disk; returns 0 or the error number. The tools leave a new image
// to the system's write-back, and the build's result must be on the disk before it takes its
// name (and maybe the place of the user's earlier image).
int flushToDisk(const QByteArray& path) {
    const FileDescriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return errno;
    return ::fsync(file.get()) == 0 ? 0 : errno;
}

} // namespace

void moveIntoPlace(const QString& source, const QString& destination, bool replace) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    const QString destinationName = QFileInfo(destination).fileName();

    if (const int error = flushToDisk(from); error != 0)
        failMoving(source, destination, error);
    int error = renameItem(from, to, replace);
    if (error == EXDEV) {
        const QString sibling =
            QFileInfo(destination).path() + QStringLiteral("/.") + destinationName + QStringLiteral(".") +
            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".partial");
        const QByteArray aside = QFile::encodeName(sibling);
        error = copyFile(from, aside);
        if (error == 0)
            error = renameItem(aside, to, replace);
        if (error != 0)
            ::unlink(aside.constData());
        else
            ::unlink(from.constData());
    }
    if (!replace && (error == EEXIST || error == ENOTEMPTY))
        throw BuildError::outputExists(destinationName);
    if (error != 0)
        failMoving(source, destination, error);
}

} // namespace vantle::DMGBuilder
