#include "Persistence/ProjectPackage.h"

#include "Models/AssetID.h"
#include "Persistence/PackageFileError.h"
#include "Platform/FileDescriptor.h"
#include "Platform/Localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle {

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// A refusal of the file system inside the save, turned into the message that names the
// package (never the hidden folder it was being written into).
struct SystemFailure {
    int code;
};

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

bool isFolder(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Durability before the swap: once the new package takes the old one's place, its content
// must already be on disk, or a power failure could leave an empty package in place.
void syncPath(const QString& path) {
    const FileDescriptor fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.isOpen())
        ::fsync(fd.get());
}

void writeNewFile(const QString& path, const QByteArray& bytes) {
    FileDescriptor fd(::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.isOpen())
        throw SystemFailure{errno};
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            throw SystemFailure{errno};
        }
        written += result;
    }
    // A failed close of a written file is a failed write: the data may never reach the disk.
    if (::fsync(fd.get()) != 0 || !fd.close())
        throw SystemFailure{errno};
}

void makeFolder(const QString& path) {
    if (::mkdir(native(path).constData(), 0777) != 0)
        throw SystemFailure{errno};
}

void removeItem(const QString& path) {
    if (isFolder(path))
        QDir(path).removeRecursively(); // removes links themselves, never what they point to
    else
        QFile::remove(path);
}

// A hidden sibling, so the half-written package never shows as a document. The name is cut
// short so that a package name near the file system's limit still leaves room for the rest.
QString siblingPath(const QString& target, const char* purpose) {
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName().left(64) + QLatin1Char('.') +
           QUuid::createUuid().toString(QUuid::Id128).left(12) + QLatin1Char('.') + QLatin1String(purpose);
}

// Puts `staged` in place of `target`. A folder that holds files cannot be replaced by
// rename(2), so an existing package is exchanged with the new one in one step and the old one,
// now at the staged path, is removed afterwards.
void swapIn(const QString& staged, const QString& target) {
    struct stat st {};
    const bool targetExists = ::lstat(native(target).constData(), &st) == 0;
    if (!targetExists) {
        if (::renameat2(AT_FDCWD, native(staged).constData(), AT_FDCWD, native(target).constData(),
                        RENAME_NOREPLACE) == 0)
            return;
        if (errno == EEXIST) // made by someone else meanwhile: exchange with it below
            return swapIn(staged, target);
        if (errno != EINVAL && errno != ENOSYS)
            throw SystemFailure{errno};
        if (::rename(native(staged).constData(), native(target).constData()) != 0)
            throw SystemFailure{errno};
        return;
    }
    if (::renameat2(AT_FDCWD, native(staged).constData(), AT_FDCWD, native(target).constData(),
                    RENAME_EXCHANGE) == 0) {
        removeItem(staged);
        return;
    }
    if (errno != EINVAL && errno != ENOSYS)
        throw SystemFailure{errno};
    // A file system without the exchange: move the old package aside, the new one in, and the
    // old one back should that fail.
    const QString aside = siblingPath(target, "old");
    if (::rename(native(target).constData(), native(aside).constData()) != 0)
        throw SystemFailure{errno};
    if (::rename(native(staged).constData(), native(target).constData()) != 0) {
        const int code = errno;
        ::rename(native(aside).constData(), native(target).constData());
        throw SystemFailure{code};
    }
    removeItem(aside);
}

} // namespace

void ProjectPackage::writeTo(const QString& path) const {
    QString target = QFileInfo(path).absoluteFilePath();
    const QFileInfo targetInfo(target);
    if (targetInfo.isSymLink() && targetInfo.exists())
        target = targetInfo.canonicalFilePath();

    for (auto it = assetFiles.cbegin(); it != assetFiles.cend(); ++it) {
        if (!AssetID::isValid(it.key()))
            throw PackageFileError(
                localized("The project could not be saved: \"%1\" is not a valid picture file name.")
                    .arg(it.key()));
    }

    const QString staged = siblingPath(target, "saving");
    try {
        makeFolder(staged);
        writeNewFile(staged + QLatin1Char('/') + kProjectFileName, projectJson);
        const QString assets = staged + QLatin1Char('/') + kAssetsFolderName;
        makeFolder(assets);
        for (auto it = assetFiles.cbegin(); it != assetFiles.cend(); ++it)
            writeNewFile(assets + QLatin1Char('/') + it.key(), it.value());
        if (previewPNG)
            writeNewFile(staged + QLatin1Char('/') + kPreviewFileName, *previewPNG);
        syncPath(assets);
        syncPath(staged);
        swapIn(staged, target);
    } catch (const SystemFailure& failure) {
        removeItem(staged);
        throw PackageFileError(localized("\u201C%1\u201D could not be saved: %2.")
                                   .arg(QFileInfo(target).fileName(), systemError(failure.code)));
    }
    syncPath(QFileInfo(target).path());
}

} // namespace vantle
