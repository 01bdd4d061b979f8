#include "Persistence/ProjectPackage.h"

#include "Models/AssetID.h"
#include "Persistence/PackageFileError.h"
#include "Persistence/RegularFile.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/Localization.h"
#include "Platform/ProcessOwner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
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

// Siblings made by earlier versions carry the package's name cut to this many characters and
// nothing else that tells the package: a name of this length may have been cut from many.
constexpr qsizetype kUntoldNameLength = 64;

// The most bytes of the package's name a sibling carries for a person to read, so that a name near
// the file system's limit still leaves room for the rest; the digest tells the package.
constexpr qsizetype kShownNameBytes = 128;

// What tells a package apart in its siblings' names, however long its name is.
QString nameDigest(const QString& packageName) {
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(packageName), QCryptographicHash::Sha256)
            .toHex()
            .left(16));
}

// The package's name shortened at its end, never inside a character, to kShownNameBytes.
QString shownName(QString name) {
    while (QFile::encodeName(name).size() > kShownNameBytes) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

// A hidden sibling, so the half-written package never shows as a document. It carries its owner's
// stamp: a save killed half-way leaves it behind, and a later save or opening can tell whether
// anybody still writes it.
QString siblingPath(const QString& target, const QString& purpose) {
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + shownName(info.fileName()) + QLatin1Char('.') +
           platform::ProcessOwner::current().stamp() + QLatin1Char('.') +
           QUuid::createUuid().toString(QUuid::Id128).left(12) + QLatin1Char('.') +
           nameDigest(info.fileName()) + QLatin1Char('.') + purpose;
}

// A hidden sibling as its name tells it: the package name it carries, its owner's stamp and what it
// was for.
struct Sibling {
    QString shownName;  // whole, or shortened
    QString nameDigest; // empty in the names of earlier versions
    QString ownerStamp;
    QString purpose;

    bool belongsTo(const QString& packageName) const {
        if (nameDigest.isEmpty())
            return shownName.size() < kUntoldNameLength && shownName == packageName;
        return nameDigest == vantle::nameDigest(packageName);
    }

    // The package's name, when the sibling's own name holds it whole.
    std::optional<QString> packageName() const {
        return belongsTo(shownName) ? std::optional<QString>(shownName) : std::nullopt;
    }

    // Shared by the two siblings of one save.
    QString saveKey() const {
        return (nameDigest.isEmpty() ? shownName : nameDigest) + QLatin1Char('.') + ownerStamp;
    }
};

// None for any name of another form.
std::optional<Sibling> siblingOf(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(.+)\\.(%1)\\.[0-9a-f]{12}\\.([0-9a-f]{16})\\.(%2|%3)$")
            .arg(platform::ProcessOwner::pattern(), kSavingPurpose, kOldPurpose));
    static const QRegularExpression earlierPattern(
        QStringLiteral("^\\.(.+)\\.(%1)\\.[0-9a-f]{12}\\.(%2|%3)$")
            .arg(platform::ProcessOwner::pattern(), kSavingPurpose, kOldPurpose));
    if (const QRegularExpressionMatch match = pattern.match(name); match.hasMatch())
        return Sibling{match.captured(1), match.captured(3), match.captured(2), match.captured(4)};
    if (const QRegularExpressionMatch match = earlierPattern.match(name); match.hasMatch())
        return Sibling{match.captured(1), QString(), match.captured(2), match.captured(3)};
    return std::nullopt;
}

bool isFolderOf(const QByteArray& path, uid_t user) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == user;
}

// Whether the package reads as a project: its "project.json" is a regular file holding a JSON
// object. A copy that does not is never put back in place of one that does.
bool isWhole(const QByteArray& package) {
    const std::optional<QByteArray> json =
        RegularFile::read(QFile::decodeName(package) + QLatin1Char('/') + ProjectPackage::kProjectFileName);
    if (!json)
        return false;
    QJsonParseError error{};
    return QJsonDocument::fromJson(*json, &error).isObject() && error.error == QJsonParseError::NoError;
}

// When the package was written, in nanoseconds: every save writes its "project.json" anew, and a
// move aside or back keeps it. The folder's own time for a package without one.
qint64 writtenAt(const QByteArray& package) {
    const QByteArray json = package + '/' + QFile::encodeName(ProjectPackage::kProjectFileName);
    struct stat st {};
    if ((::lstat(json.constData(), &st) != 0 || !S_ISREG(st.st_mode)) &&
        ::lstat(package.constData(), &st) != 0)
        return std::numeric_limits<qint64>::min();
    return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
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

// A hidden sibling of ours found in a folder, with what can be told of its owner from here.
struct FoundSibling {
    QByteArray path;
    QByteArray name;
    Sibling sibling;
    // Its save may still run: its owner runs in this boot. An owner of another boot is gone with
    // its boot (a power cut), or is another machine sharing the folder, which cannot be told.
    bool live = false;
    // Its owner is known to be gone: it ran in this boot and runs no more.
    bool gone = false;
};

// This user's hidden siblings in `folder`, and (when `others` is given) the names of the other
// items there. None when the folder cannot be read, or when this process cannot tell a running
// owner from a gone one without its own stamp.
std::optional<std::vector<FoundSibling>> siblingsIn(const QByteArray& folder, QStringList* others = nullptr) {
    const platform::ProcessOwner self = platform::ProcessOwner::current();
    if (self.startTime == 0 || self.bootID.isEmpty())
        return std::nullopt;
    const std::optional<std::vector<QByteArray>> names = platform::FolderListing::names(folder);
    if (!names)
        return std::nullopt;
    std::vector<FoundSibling> found;
    for (const QByteArray& name : *names) {
        const QString decoded = QFile::decodeName(name);
        const std::optional<Sibling> sibling = siblingOf(decoded);
        const QByteArray path = folder + '/' + name;
        if (!sibling) {
            if (others)
                others->append(decoded);
            continue;
        }
        // Only a folder of this user's: a name alone is no proof that we made it.
        if (!isFolderOf(path, ::geteuid()))
            continue;
        const std::optional<platform::ProcessOwner> owner =
            platform::ProcessOwner::fromStamp(sibling->ownerStamp);
        const bool ranHere = owner && owner->bootID == self.bootID;
        const bool gone = ranHere && platform::ProcessOwner::isGone(sibling->ownerStamp);
        found.push_back({path, name, *sibling, ranHere && !gone, gone});
    }
    return found;
}

// Of the packages a package's saves moved aside (`copies`), puts the newest whole one back at
// `package`, where nothing is. Never while one of them belongs to a save that may still run: it
// may be between its two moves, and would find its name taken.
void putBackNewest(const QByteArray& package, const std::vector<const FoundSibling*>& copies) {
    const FoundSibling* newest = nullptr;
    qint64 newestTime = 0;
    for (const FoundSibling* copy : copies) {
        if (copy->live)
            return;
        if (!isWhole(copy->path))
            continue;
        // The name decides only between copies written at the same moment, never the listing's order.
        const qint64 time = writtenAt(copy->path);
        if (!newest || time > newestTime || (time == newestTime && copy->name > newest->name)) {
            newest = copy;
            newestTime = time;
        }
    }
    if (newest)
        putBack(newest->path, package);
}

} // namespace

void ProjectPackage::removeAbandonedSaves(const QString& folder) {
    const QByteArray path = native(folder);
    QStringList others;
    const std::optional<std::vector<FoundSibling>> found = siblingsIn(path, &others);
    if (!found || found->empty())
        return;

    // The packages that saves moved aside, by the name of their package: whole in the sibling's
    // name, else found among the folder's names by its digest.
    QHash<QString, QString> namesByDigest;
    QMap<QString, std::vector<const FoundSibling*>> copiesByPackage;
    // The saves whose old package stays aside: what they were writing stays with it.
    QSet<QString> keptSaves;
    for (const FoundSibling& item : *found) {
        if (item.sibling.purpose != kOldPurpose)
            continue;
        std::optional<QString> package = item.sibling.packageName();
        if (!package && !item.sibling.nameDigest.isEmpty()) {
            if (namesByDigest.isEmpty())
                for (const QString& name : others)
                    namesByDigest.insert(nameDigest(name), name);
            if (const auto named = namesByDigest.constFind(item.sibling.nameDigest);
                named != namesByDigest.cend())
                package = *named;
        }
        // Which package it was cannot be told, and nothing may be at that name: it may be the only copy.
        if (!package) {
            keptSaves.insert(item.sibling.saveKey());
            continue;
        }
        copiesByPackage[*package].push_back(&item);
    }

    std::vector<QByteArray> removable;
    for (auto it = copiesByPackage.cbegin(); it != copiesByPackage.cend(); ++it) {
        const QByteArray package = path + '/' + QFile::encodeName(it.key());
        struct stat st {};
        if (::lstat(package.constData(), &st) != 0 && errno == ENOENT)
            putBackNewest(package, it.value());
        // A copy that the package at its name is newer than goes; one that may be newer stays.
        const bool wholeThere =
            ::lstat(package.constData(), &st) == 0 && S_ISDIR(st.st_mode) && isWhole(package);
        const qint64 packageTime = wholeThere ? writtenAt(package) : 0;
        for (const FoundSibling* copy : it.value()) {
            if (copy->live || !isFolderOf(copy->path, ::geteuid()))
                continue; // its save may still run, or it is back in place
            if (wholeThere && writtenAt(copy->path) < packageTime)
                removable.push_back(copy->path);
            else
                keptSaves.insert(copy->sibling.saveKey());
        }
    }
    // What a save whose owner is gone was writing; an owner of another boot may be another
    // machine sharing this folder, still writing.
    for (const FoundSibling& item : *found)
        if (item.sibling.purpose == kSavingPurpose && item.gone &&
            !keptSaves.contains(item.sibling.saveKey()))
            removable.push_back(item.path);
    for (const QByteArray& item : removable)
        removeTree(item);
}

void ProjectPackage::putBackMovedAside(const QString& path) {
    // "B.vantle/" and "B.vantle" name one package.
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QByteArray package = native(info.filePath());
    struct stat st {};
    if (::lstat(package.constData(), &st) == 0 || errno != ENOENT)
        return;
    const std::optional<std::vector<FoundSibling>> found = siblingsIn(native(info.path()));
    if (!found)
        return;
    std::vector<const FoundSibling*> copies;
    for (const FoundSibling& item : *found)
        if (item.sibling.purpose == kOldPurpose && item.sibling.belongsTo(info.fileName()))
            copies.push_back(&item);
    putBackNewest(package, copies);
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
