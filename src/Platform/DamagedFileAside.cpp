#include "Platform/DamagedFileAside.h"

#include "Platform/SyncedWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform {

namespace {

// "<folder>/<base> (damaged <stamp>[ <attempt>]).<suffix>", the counter from the second attempt on.
QString asideName(const QFileInfo& info, const QString& stamp, int attempt) {
    const QString counter = attempt == 1 ? QString() : QStringLiteral(" %1").arg(attempt);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(" (damaged ") + stamp +
           counter + QLatin1Char(')') + suffix;
}

QString stampNow() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
}

// Makes a new name by `make` (0, or an errno), trying the next counter while the name is taken.
DamagedFileCopy underFreeName(const QFileInfo& info, const std::function<int(const QByteArray&)>& make) {
    const QString stamp = stampNow();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString aside = asideName(info, stamp, attempt);
        const int error = make(QFile::encodeName(aside));
        if (error == 0)
            return {aside, true, 0};
        if (error != EEXIST)
            return {{}, false, error};
    }
    return {{}, false, EEXIST};
}

// A copy kept earlier beside the file: a second name of the same file, or the same bytes.
QString earlierCopy(const QFileInfo& info, const std::optional<QByteArray>& contents) {
    struct stat original {};
    if (::lstat(QFile::encodeName(info.filePath()).constData(), &original) != 0)
        return {};
    const QString prefix = info.completeBaseName() + QStringLiteral(" (damaged ");
    const QString end = info.suffix().isEmpty() ? QStringLiteral(")") : QStringLiteral(").") + info.suffix();
    const QDir folder(info.path());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) || !name.endsWith(end))
            continue;
        const QString candidate = folder.filePath(name);
        struct stat status {};
        if (::lstat(QFile::encodeName(candidate).constData(), &status) != 0)
            continue;
        if (status.st_dev == original.st_dev && status.st_ino == original.st_ino)
            return candidate;
        if (!contents || !S_ISREG(status.st_mode) || status.st_size != contents->size())
            continue;
        QFile file(candidate);
        if (file.open(QIODevice::ReadOnly) && file.readAll() == *contents &&
            file.error() == QFileDevice::NoError)
            return candidate;
    }
    return {};
}

} // namespace

QString setDamagedFileAside(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    const QString stamp = stampNow();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString aside = asideName(info, stamp, attempt);
        if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD,
                        QFile::encodeName(aside).constData(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EINVAL && !QFileInfo::exists(aside) &&
            ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
            return aside; // a file system without RENAME_NOREPLACE
        if (errno != EEXIST)
            return {};
    }
    return {};
}

DamagedFileCopy keepDamagedFileCopy(const QString& path, const std::optional<QByteArray>& contents) {
    const QFileInfo info(path);
    if (const QString earlier = earlierCopy(info, contents); !earlier.isEmpty())
        return {earlier, false, 0};
    const QByteArray source = QFile::encodeName(path);
    // A second name needs no room for the bytes, which matters most on a full disk, and keeps the
    // file as it is even when it cannot be read.
    DamagedFileCopy kept = underFreeName(info, [&source](const QByteArray& aside) {
        return ::link(source.constData(), aside.constData()) == 0 ? 0 : errno;
    });
    if (kept.path.isEmpty() && contents) {
        // A file system without hard links (FAT, some network shares): a copy of the bytes, as
        // private as the file.
        struct stat status {};
        const mode_t mode = ::stat(source.constData(), &status) == 0 ? (status.st_mode & 0666) : 0600;
        kept = underFreeName(info, [&contents, mode](const QByteArray& aside) {
            const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd < 0)
                return errno;
            const int error = SyncedWrite::writeSyncAndClose(fd, *contents);
            if (error != 0)
                ::unlink(aside.constData());
            return error;
        });
    }
    if (!kept.path.isEmpty())
        SyncedWrite::syncFolder(info.path());
    return kept;
}

} // namespace vantle::platform
