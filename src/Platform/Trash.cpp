#include "Platform/Trash.h"

#include "Platform/FileDescriptor.h"
#include "Platform/Localization.h"
#include "Platform/PathInsideFolder.h"
#include "Platform/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform::Trash {

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

bool makeFolder(const QString& path, mode_t mode) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), mode) == 0)
        return true;
    struct stat st {};
    return errno == EEXIST && ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates a folder and its missing parents; the last level gets `mode` (trash folders are
// private to the user).
bool makeFolderPath(const QString& path, mode_t mode) {
    const QString parent = QFileInfo(path).path();
    if (parent != path && !QFileInfo::exists(parent) && !makeFolderPath(parent, 0700))
        return false;
    return makeFolder(path, mode);
}

// A trash folder as freedesktop.org lays it out: files/ for the items, info/ for their
// records.
bool prepareTrashFolder(const QString& trash) {
    return makeFolderPath(trash, 0700) && makeFolder(trash + QStringLiteral("/files"), 0700) &&
           makeFolder(trash + QStringLiteral("/info"), 0700);
}

// "Name", "Name 2", "Name 3"… keeping the extension, so the trash shows what the item was.
QString candidateName(const QString& fileName, int attempt) {
    if (attempt == 1)
        return fileName;
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'), 1);
    const QString suffix = QStringLiteral(" ") + QString::number(attempt);
    if (dot <= 0)
        return fileName + suffix;
    return fileName.left(dot) + suffix + fileName.mid(dot);
}

struct Reserved {
    QString name;
    QString infoPath;
};

// Claims a name by creating its .trashinfo with O_EXCL, which is atomic even when two
// programs trash items of the same name at once.
Reserved reserveName(const QString& trash, const QString& fileName, const QByteArray& info, QString* error) {
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QString name = candidateName(fileName, attempt);
        if (QFileInfo::exists(trash + QStringLiteral("/files/") + name))
            continue;
        const QString infoPath = trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
        const QByteArray nativeInfo = QFile::encodeName(infoPath);
        FileDescriptor fd(::open(nativeInfo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd.isOpen()) {
            if (errno == EEXIST)
                continue;
            *error = systemError(errno);
            return {};
        }
        const bool written = ::write(fd.get(), info.constData(), size_t(info.size())) == info.size();
        const bool closed = fd.close();
        if (!written || !closed) {
            *error = systemError(errno);
            ::unlink(nativeInfo.constData());
            return {};
        }
        return {name, infoPath};
    }
    *error = localized("No free name in the trash.");
    return {};
}

QByteArray trashInfo(const QString& pathInInfo) {
    // Path is percent-encoded with "/" kept; the deletion date is local time without a zone.
    return QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(pathInInfo, "/") +
           QByteArrayLiteral("\nDeletionDate=") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
           QByteArrayLiteral("\n");
}

// Moves the item into `trash`. `pathInInfo` is what the record names as its origin: the
// absolute path for the home trash, the path below the top folder for a file system's trash.
Outcome moveInto(const QString& trash, const QString& absolutePath, const QString& pathInInfo,
                 int* renameErrno) {
    *renameErrno = 0;
    if (!prepareTrashFolder(trash))
        return {{}, localized("The trash folder could not be created: %1").arg(systemError(errno))};
    QString error;
    const Reserved reserved =
        reserveName(trash, QFileInfo(absolutePath).fileName(), trashInfo(pathInInfo), &error);
    if (reserved.name.isEmpty())
        return {{}, error};
    const QString target = trash + QStringLiteral("/files/") + reserved.name;
    if (::rename(QFile::encodeName(absolutePath).constData(), QFile::encodeName(target).constData()) != 0) {
        *renameErrno = errno;
        const QString reason = systemError(errno);
        ::unlink(QFile::encodeName(reserved.infoPath).constData());
        return {{}, reason};
    }
    return {target, {}};
}

// The mount point of the file system that holds `path`: the highest ancestor on the same
// device.
QString topFolderOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const dev_t device = st.st_dev;
    QString top = QFileInfo(path).path();
    while (top != QStringLiteral("/")) {
        const QString parent = QFileInfo(top).path();
        struct stat parentStat {};
        if (::stat(QFile::encodeName(parent).constData(), &parentStat) != 0 || parentStat.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

// $top/.Trash/$uid when the administrator made a shared, sticky, real .Trash folder, else
// $top/.Trash-$uid.
QString fileSystemTrash(const QString& top) {
    const QString base = top == QStringLiteral("/") ? QString() : top;
    const QString uid = QString::number(::getuid());
    const QString shared = base + QStringLiteral("/.Trash");
    struct stat st {};
    if (::lstat(QFile::encodeName(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        (st.st_mode & S_ISVTX))
        return shared + QLatin1Char('/') + uid;
    return base + QStringLiteral("/.Trash-") + uid;
}

} // namespace

Outcome moveToTrash(const QString& path) {
    if (path.isEmpty())
        return {{}, localized("No item was given to move to the trash.")};
    // Resolve the folder that holds the item, never the item itself: a symbolic link goes to
    // the trash as a link.
    const QFileInfo given(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    const QString name = given.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {{}, localized("“%1” cannot be moved to the trash.").arg(path)};
    const QString parent = QFileInfo(given.path()).canonicalFilePath();
    const QString absolutePath = parent.isEmpty() ? QString() : QDir(parent).filePath(name);
    struct stat st {};
    if (absolutePath.isEmpty() || ::lstat(QFile::encodeName(absolutePath).constData(), &st) != 0)
        return {{}, localized("“%1” does not exist.").arg(path)};

    const QString homeTrash = UserFolders::dataHome() + QStringLiteral("/Trash");
    if (absolutePath == homeTrash || isBelow(absolutePath, homeTrash))
        return {{}, localized("The trash cannot be moved to the trash.")};

    int renameErrno = 0;
    Outcome outcome = moveInto(homeTrash, absolutePath, absolutePath, &renameErrno);
    if (!outcome.succeeded() && renameErrno == EXDEV) {
        // Another file system: use the trash at its top, naming the item relative to that top.
        if (const QString top = topFolderOf(absolutePath); !top.isEmpty())
            outcome = moveInto(fileSystemTrash(top), absolutePath, QDir(top).relativeFilePath(absolutePath),
                               &renameErrno);
    }
    if (!outcome.succeeded())
        outcome.error = localized("“%1” could not be moved to the trash: %2").arg(name, outcome.error);
    return outcome;
}

} // namespace vantle::platform::Trash
