#include "Persistence/JSONStore.h"

#include "Platform/AbbreviatedPath.h"
#include "Platform/DamagedFileAside.h"
#include "Platform/FileDescriptor.h"
#include "Platform/Localization.h"
#include "Platform/SyncedWrite.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::JSONStore {

namespace {

FileSystemError writeFailure(const QString& path, int error) {
    const QFileInfo info(path);
    return FileSystemError(localized("“%1” could not be saved in %2: %3.")
                               .arg(info.fileName(), platform::abbreviatedPath(info.path()),
                                    QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

std::optional<FileSystemError> saveBytes(const QByteArray& json, const QString& path) {
    const QFileInfo info(path);
    QByteArray temporary =
        QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.isOpen())
        return writeFailure(path, errno);
    // mkostemp gives 0600: the new file keeps the old one's permissions, or a new one those of
    // an ordinary file (asking the umask would change it for every thread for a moment).
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    ::fchmod(fd.get(), replacing ? (old.st_mode & 07777) : 0644);

    int error = platform::SyncedWrite::writeAll(fd.get(), json);
    // A full disk may only show at fsync or close; the old file must not be replaced before both
    // said the new one is whole.
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    if (!fd.close() && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return writeFailure(path, error);
    }
    platform::SyncedWrite::syncFolder(info.path());
    return std::nullopt;
}

bool isPresent(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

SetAsideFile setAside(const QString& path) {
    const QString aside = platform::setDamagedFileAside(path);
    return {path, aside.isEmpty() ? path : aside, {}};
}

FileSystemError savingOver(const QString& path) {
    const QFileInfo info(path);
    return FileSystemError(localized("“%1” in %2 could not be read and could not be set aside, so "
                                     "Vantle does not write over it. Move it away to save again.")
                               .arg(info.fileName(), platform::abbreviatedPath(info.path())));
}

} // namespace vantle::JSONStore
