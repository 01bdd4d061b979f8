#include "Persistence/ProjectPackage.h"

#include "Models/AssetID.h"
#include "Persistence/PackageFileError.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/Localization.h"
#include "Platform/ProcessOwner.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// Removes an item and, for a folder, everything in it; links are removed, never followed. A
// package its owner made read-only keeps its items in a folder without write permission (and
// QDir::removeRecursively gives up there, saying nothing), so each folder is opened up for the
// owner first. Whether everything went.
bool removeTree(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.constData()) == 0 || errno == ENOENT;
    if ((st.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmodat(AT_FDCWD, path.constData(), (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
    const std::optional<std::vector<QByteArray>> names = platform::FolderListing::names(path);
    bool removed = names.has_value();
    if (names)
        for (const QByteArray& name : *names)
            removed = removeTree(path + '/' + name) && removed;
    return removed && ::rmdir(path.constData()) == 0;
}

void removeItem(const QString& path) {
    removeTree(native(path));
}

// What a hidden sibling is for: the new package being written, or an old one on its way out.
const QString kSavingPurpose = QStringLiteral("saving");
const QString kOldPurpose = QStringLiteral("old");

// A hidden sibling, so the half-written package never shows as a document. The name is cut
// short so that a package name near the file system's limit still leaves room for the rest. It
// carries its owner's stamp: a save killed half-way leaves it behind, and a later save can tell
// that nobody is writing it any more.
QString siblingPath(const QString& target, const QString& purpose) {
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName().left(64) + QLatin1Char('.') +
           platform::ProcessOwner::current().stamp() + QLatin1Char('.') +
           QUuid::createUuid().toString(QUuid::Id128).left(12) + QLatin1Char('.') + purpose;
}

// The owner a hidden sibling's name names; none for any other name.
std::optional<platform::ProcessOwner> siblingOwner(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.(%1)\\.[0-9a-f]{12}\\.(%2|%3)$")
            .arg(platform::ProcessOwner::pattern(), kSavingPurpose, kOldPurpose));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return platform::ProcessOwner::fromStamp(match.capturedView(1));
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
    const QString aside = siblingPath(target, kOldPurpose);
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

void ProjectPackage::removeAbandonedSaves(const QString& folder) {
    const QByteArray path = native(folder);
    const std::optional<std::vector<QByteArray>> names = platform::FolderListing::names(path);
    if (!names)
        return;
    for (const QByteArray& name : *names) {
        const std::optional<platform::ProcessOwner> owner = siblingOwner(QFile::decodeName(name));
        if (!owner || owner->isRunning())
            continue;
        // Only a folder of this user's: a name alone is no proof that we made it.
        struct stat st {};
        const QByteArray item = path + '/' + name;
        if (::lstat(item.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
            removeTree(item);
    }
}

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

    removeAbandonedSaves(QFileInfo(target).path());
    const QString staged = siblingPath(target, kSavingPurpose);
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
