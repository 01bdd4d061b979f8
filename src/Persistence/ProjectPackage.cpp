#include "Persistence/ProjectPackage.h"

#include "Models/AssetID.h"
#include "Persistence/PackageFileError.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/Localization.h"
#include "Platform/ProcessOwner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// The longest part of a package's name a hidden sibling keeps.
constexpr qsizetype kSiblingNameLength = 64;

// A hidden sibling, so the half-written package never shows as a document. The name is cut
// short so that a package name near the file system's limit still leaves room for the rest. It
// carries its owner's stamp: a save killed half-way leaves it behind, and a later save can tell
// that nobody is writing it any more.
QString siblingPath(const QString& target, const QString& purpose) {
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName().left(kSiblingNameLength) + QLatin1Char('.') +
           platform::ProcessOwner::current().stamp() + QLatin1Char('.') +
           QUuid::createUuid().toString(QUuid::Id128).left(12) + QLatin1Char('.') + purpose;
}

// A hidden sibling as its name tells it: the package name it was cut from, its owner's stamp
// and what it was for.
struct Sibling {
    QString packageName; // cut to kSiblingNameLength characters
    QString ownerStamp;
    QString purpose;

    // Whether `packageName` is the package's whole name: one cut short could have come from many.
    bool namesItsPackage() const { return packageName.size() < kSiblingNameLength; }
};

// None for any name of another form.
std::optional<Sibling> siblingOf(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(.+)\\.(%1)\\.[0-9a-f]{12}\\.(%2|%3)$")
            .arg(platform::ProcessOwner::pattern(), kSavingPurpose, kOldPurpose));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return Sibling{match.captured(1), match.captured(2), match.captured(3)};
}

bool isFolderOf(const QByteArray& path, uid_t user) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == user;
}

// Puts a package that a save moved aside back at its name, where nothing is: never over another
// item, and on file systems without RENAME_NOREPLACE only after a look that the name is free.
void putBack(const QByteArray& aside, const QByteArray& target) {
    if (::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0 ||
        (errno != EINVAL && errno != ENOSYS))
        return;
    struct stat st {};
    if (::lstat(target.constData(), &st) != 0 && errno == ENOENT)
        ::rename(aside.constData(), target.constData());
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

// What can be told of a sibling's owner from here.
struct SiblingOwner {
    // Ran in this machine's present boot: only then can its being gone be told.
    bool ranHere = false;
    bool gone = false;
};

SiblingOwner ownerOf(const Sibling& sibling, const platform::ProcessOwner& self) {
    const std::optional<platform::ProcessOwner> owner = platform::ProcessOwner::fromStamp(sibling.ownerStamp);
    SiblingOwner told;
    told.ranHere = owner && owner->bootID == self.bootID;
    told.gone = told.ranHere && platform::ProcessOwner::isGone(sibling.ownerStamp);
    return told;
}

// Moved aside by a save that stopped before its new package took the name, an old package is the
// project's only whole copy: it goes back to its name when nothing is there. That never replaces
// anything, so even a save of another machine caught between its two moves only fails and says
// so; a save running here is left to finish, and a name cut short cannot say which package it
// was.
bool goesBack(const Sibling& sibling, const SiblingOwner& owner) {
    return sibling.purpose == kOldPurpose && sibling.namesItsPackage() && (owner.gone || !owner.ranHere);
}

// Without its own stamp this process cannot tell a running owner from a gone one.
std::optional<platform::ProcessOwner> stampedSelf() {
    const platform::ProcessOwner self = platform::ProcessOwner::current();
    if (self.startTime == 0 || self.bootID.isEmpty())
        return std::nullopt;
    return self;
}

} // namespace

void ProjectPackage::removeAbandonedSaves(const QString& folder) {
    const std::optional<platform::ProcessOwner> self = stampedSelf();
    if (!self)
        return;
    const QByteArray path = native(folder);
    const std::optional<std::vector<QByteArray>> names = platform::FolderListing::names(path);
    if (!names)
        return;
    // The saves whose old package stays aside: what they were writing stays with it.
    QSet<QString> keptSaves;
    std::vector<std::pair<QByteArray, Sibling>> removable;
    for (const QByteArray& name : *names) {
        const std::optional<Sibling> sibling = siblingOf(QFile::decodeName(name));
        const QByteArray item = path + '/' + name;
        // Only a folder of this user's: a name alone is no proof that we made it.
        if (!sibling || !isFolderOf(item, ::geteuid()))
            continue;
        // An owner that ran in another boot may be another machine sharing this folder, still
        // saving: what it writes stays. Gone is only what this machine can tell is gone.
        const SiblingOwner owner = ownerOf(*sibling, *self);
        if (sibling->purpose == kOldPurpose) {
            const QByteArray package = path + '/' + QFile::encodeName(sibling->packageName);
            struct stat packageStatus {};
            const bool packageThere = ::lstat(package.constData(), &packageStatus) == 0;
            if (!packageThere && goesBack(*sibling, owner))
                putBack(item, package);
            if (!isFolderOf(item, ::geteuid()))
                continue; // back in place
            // With no package at its name, or a name cut short that cannot say which package it
            // was, it may be the only copy: it stays, and so does what that save was writing.
            if (!packageThere || !S_ISDIR(packageStatus.st_mode) || !sibling->namesItsPackage()) {
                keptSaves.insert(sibling->packageName + QLatin1Char('.') + sibling->ownerStamp);
                continue;
            }
        }
        if (owner.gone)
            removable.emplace_back(item, *sibling);
    }
    for (const auto& [item, sibling] : removable)
        if (!keptSaves.contains(sibling.packageName + QLatin1Char('.') + sibling.ownerStamp))
            removeTree(item);
}

void ProjectPackage::putBackMovedAside(const QString& path) {
    // "B.vantle/" and "B.vantle" name one package.
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QByteArray package = native(info.filePath());
    struct stat st {};
    if (::lstat(package.constData(), &st) == 0 || errno != ENOENT)
        return;
    const std::optional<platform::ProcessOwner> self = stampedSelf();
    if (!self)
        return;
    const QByteArray folder = native(info.path());
    const std::optional<std::vector<QByteArray>> names = platform::FolderListing::names(folder);
    if (!names)
        return;
    for (const QByteArray& name : *names) {
        const std::optional<Sibling> sibling = siblingOf(QFile::decodeName(name));
        const QByteArray item = folder + '/' + name;
        if (!sibling || sibling->packageName != info.fileName() || !isFolderOf(item, ::geteuid()) ||
            !goesBack(*sibling, ownerOf(*sibling, *self)))
            continue;
        putBack(item, package);
        if (::lstat(package.constData(), &st) == 0)
            return;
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
        writeNewFile(staged + QLatin1Char('/') + kProjectFileName, projectJSON);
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
