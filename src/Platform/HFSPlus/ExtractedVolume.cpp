#include "Platform/HFSPlus/ExtractedVolume.h"

#include "Platform/FileDescriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"
#include "Platform/Localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle::platform::hfsplus {

namespace {

// Removes everything inside an open folder without following any symbolic link.
void removeContents(int folder) {
    const std::optional<std::vector<QByteArray>> names = FolderListing::names(folder);
    if (!names)
        return;
    for (const QByteArray& name : *names) {
        if (::unlinkat(folder, name.constData(), 0) == 0)
            continue;
        const FileDescriptor child(
            ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!child.isOpen())
            continue;
        ::fchmod(child.get(), 0700);
        removeContents(child.get());
        ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
    }
}

QString manifestPath(const QString& root) {
    return root + QLatin1Char('/') + ExtractedVolume::folderName() + QStringLiteral("/manifest.json");
}

[[noreturn]] void damagedField(const char* name) {
    throw HFSPlusError(
        localized("The extracted volume's record is damaged (field “%1”).").arg(QLatin1String(name)));
}

uint32_t number(const QJsonValue& field, const char* name) {
    const double value = field.toDouble(-1);
    if (!(value >= 0 && value <= 4294967295.0) || value != double(uint64_t(value)))
        damagedField(name);
    return uint32_t(value);
}
uint32_t number(const QJsonObject& object, const char* name) {
    return number(object.value(QLatin1String(name)), name);
}

QByteArray bytes(const QJsonValue& value) {
    auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw HFSPlusError(localized("The extracted volume's record is damaged (an attribute value)."));
    return *decoded;
}

// A fork as one array, so that records of thousands of files stay quick to read: logical size,
// clump size, total blocks, then start and count of each extent up to the last one used.
QJsonArray forkArray(const format::ForkData& fork) {
    QJsonArray array{double(fork.logicalSize), double(fork.clumpSize), double(fork.totalBlocks)};
    size_t used = fork.extents.size();
    while (used > 0 && fork.extents[used - 1] == format::Extent{})
        --used;
    for (size_t i = 0; i < used; ++i) {
        array.append(double(fork.extents[i].startBlock));
        array.append(double(fork.extents[i].blockCount));
    }
    return array;
}
format::ForkData forkFrom(const QJsonValue& value) {
    const QJsonArray array = value.toArray();
    if (array.size() < 3 || array.size() % 2 == 0 || array.size() > 3 + 2 * 8)
        damagedField("fork");
    format::ForkData fork;
    const double size = array.at(0).toDouble(-1);
    if (!(size >= 0 && size < 9.0e15) || size != double(uint64_t(size)))
        damagedField("fork");
    fork.logicalSize = uint64_t(size);
    fork.clumpSize = number(array.at(1), "fork");
    fork.totalBlocks = number(array.at(2), "fork");
    for (qsizetype i = 3; i < array.size(); i += 2)
        fork.extents[size_t(i - 3) / 2] = {number(array.at(i), "fork"), number(array.at(i + 1), "fork")};
    return fork;
}

// The identity as decimal text: device and inode numbers and nanosecond times need 64 bits,
// which a JSON number does not keep.
QString identityText(const ExtractedVolume::LinuxIdentity& identity) {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(identity.device)
        .arg(identity.inode)
        .arg(identity.size)
        .arg(identity.modified)
        .arg(identity.changed);
}
ExtractedVolume::LinuxIdentity identityFrom(const QJsonValue& value) {
    const QStringList fields = value.toString().split(QLatin1Char(' '));
    bool ok[5] = {};
    if (fields.size() != 5)
        damagedField("identity");
    const ExtractedVolume::LinuxIdentity identity{
        fields[0].toULongLong(&ok[0]), fields[1].toULongLong(&ok[1]), fields[2].toULongLong(&ok[2]),
        fields[3].toLongLong(&ok[3]), fields[4].toLongLong(&ok[4])};
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        damagedField("identity");
    return identity;
}

} // namespace

ExtractedVolume::LinuxIdentity ExtractedVolume::LinuxIdentity::of(const struct stat& status) {
    auto nanoseconds = [](const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {uint64_t(status.st_dev), uint64_t(status.st_ino), uint64_t(status.st_size),
            nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

void ExtractedVolume::clear(const QString& root) {
    const FileDescriptor folder(
        ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen())
        removeContents(folder.get());
}

QString ExtractedVolume::key(const QString& relativePath) {
    return relativePath.normalized(QString::NormalizationForm_D);
}

QString ExtractedVolume::valuesFolder(const QString& root) {
    return root + QLatin1Char('/') + folderName() + QStringLiteral("/values");
}

namespace {

// The last manifest read, while its file stays as it was: a layout asks about the same volume
// item after item, and a record of thousands of files takes longer to read than to copy.
struct LastManifest {
    std::mutex mutex;
    QString path;
    std::optional<ExtractedVolume::LinuxIdentity> file;
    std::optional<ExtractedVolume> manifest;
};

LastManifest& lastManifest() {
    static LastManifest last;
    return last;
}

std::optional<ExtractedVolume::LinuxIdentity> fileIdentity(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return ExtractedVolume::LinuxIdentity::of(status);
}

} // namespace

std::optional<ExtractedVolume> ExtractedVolume::load(const QString& root) {
    const QString path = manifestPath(root);
    const std::optional<LinuxIdentity> before = fileIdentity(path);
    LastManifest& last = lastManifest();
    if (before) {
        const std::lock_guard lock(last.mutex);
        if (last.path == path && last.file == before)
            return last.manifest;
    }
    std::optional<ExtractedVolume> manifest = read(root);
    // Kept only when the file did not change while it was read.
    if (manifest && before && fileIdentity(path) == before) {
        const std::lock_guard lock(last.mutex);
        last.path = path;
        last.file = before;
        last.manifest = manifest;
    }
    return manifest;
}

std::optional<ExtractedVolume> ExtractedVolume::read(const QString& root) {
    QFile file(manifestPath(root));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw HFSPlusError(localized("Could not read “%1”: %2").arg(file.fileName(), file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        throw HFSPlusError(localized("The extracted volume's record “%1” is damaged.").arg(file.fileName()));
    const QJsonObject top = document.object();
    const QJsonObject volume = top.value(QLatin1String("volume")).toObject();
    ExtractedVolume result;
    result.volume.name = volume.value(QLatin1String("name")).toString();
    const double size = volume.value(QLatin1String("size")).toDouble(-1);
    if (!(size > 0 && size < 9.0e15))
        throw HFSPlusError(localized("The extracted volume's record is damaged (field “size”)."));
    result.volume.size = uint64_t(size);
    result.volume.blockSize = number(volume, "blockSize");
    result.volume.created = number(volume, "created");
    result.volume.caseSensitive = volume.value(QLatin1String("caseSensitive")).toBool();
    result.volume.nextCatalogID = number(volume, "nextCatalogID");
    result.volume.writeCount = number(volume, "writeCount");
    result.volume.finderInfo = bytes(volume.value(QLatin1String("finderInfo")));
    if (volume.contains(QLatin1String("allocationFile")))
        result.volume.allocationFile = forkFrom(volume.value(QLatin1String("allocationFile")));
    for (const QJsonValue& value : top.value(QLatin1String("items")).toArray()) {
        const QJsonObject object = value.toObject();
        Item item;
        item.id = number(object, "id");
        item.created = number(object, "created");
        item.attributesModified = number(object, "attributesModified");
        item.backedUp = number(object, "backedUp");
        item.dateAdded = number(object, "dateAdded");
        item.owner = number(object, "owner");
        item.group = number(object, "group");
        item.mode = uint16_t(number(object, "mode"));
        item.adminFlags = uint8_t(number(object, "adminFlags"));
        item.ownerFlags = uint8_t(number(object, "ownerFlags"));
        item.textEncoding = number(object, "textEncoding");
        const QJsonObject attributes = object.value(QLatin1String("attributes")).toObject();
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            item.attributes[it.key()] = bytes(it.value());
        const QJsonObject stored = object.value(QLatin1String("storedValues")).toObject();
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            const QString name = it.value().toString();
            // Value files are named by us; anything else would point outside the folder.
            if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
                throw HFSPlusError(
                    localized("The extracted volume's record is damaged (a value file name)."));
            item.storedValues[it.key()] = name;
        }
        if (object.contains(QLatin1String("placed"))) {
            const QJsonObject placed = object.value(QLatin1String("placed")).toObject();
            item.placed = PlacedFile{forkFrom(placed.value(QLatin1String("dataFork"))),
                                     placed.contains(QLatin1String("resourceFork"))
                                         ? forkFrom(placed.value(QLatin1String("resourceFork")))
                                         : format::ForkData{},
                                     identityFrom(placed.value(QLatin1String("identity")))};
        }
        result.items[key(object.value(QLatin1String("path")).toString())] = std::move(item);
    }
    return result;
}

void ExtractedVolume::save(const QString& root) const {
    QJsonObject top;
    QJsonObject v;
    v[QLatin1String("name")] = volume.name;
    v[QLatin1String("size")] = double(volume.size);
    v[QLatin1String("blockSize")] = double(volume.blockSize);
    v[QLatin1String("created")] = double(volume.created);
    v[QLatin1String("caseSensitive")] = volume.caseSensitive;
    v[QLatin1String("nextCatalogID")] = double(volume.nextCatalogID);
    v[QLatin1String("writeCount")] = double(volume.writeCount);
    v[QLatin1String("finderInfo")] = QString::fromLatin1(volume.finderInfo.toBase64());
    if (volume.allocationFile)
        v[QLatin1String("allocationFile")] = forkArray(*volume.allocationFile);
    top[QLatin1String("volume")] = v;
    QJsonArray array;
    for (const auto& [path, item] : items) {
        QJsonObject object;
        object[QLatin1String("path")] = path;
        object[QLatin1String("id")] = double(item.id);
        object[QLatin1String("created")] = double(item.created);
        object[QLatin1String("attributesModified")] = double(item.attributesModified);
        object[QLatin1String("backedUp")] = double(item.backedUp);
        object[QLatin1String("dateAdded")] = double(item.dateAdded);
        object[QLatin1String("owner")] = double(item.owner);
        object[QLatin1String("group")] = double(item.group);
        object[QLatin1String("mode")] = double(item.mode);
        object[QLatin1String("adminFlags")] = double(item.adminFlags);
        object[QLatin1String("ownerFlags")] = double(item.ownerFlags);
        object[QLatin1String("textEncoding")] = double(item.textEncoding);
        if (!item.attributes.empty()) {
            QJsonObject attributes;
            for (const auto& [name, value] : item.attributes)
                attributes[name] = QString::fromLatin1(value.toBase64());
            object[QLatin1String("attributes")] = attributes;
        }
        if (!item.storedValues.empty()) {
            QJsonObject stored;
            for (const auto& [name, file] : item.storedValues)
                stored[name] = file;
            object[QLatin1String("storedValues")] = stored;
        }
        if (item.placed) {
            QJsonObject placed;
            placed[QLatin1String("dataFork")] = forkArray(item.placed->dataFork);
            if (item.placed->resourceFork != format::ForkData{})
                placed[QLatin1String("resourceFork")] = forkArray(item.placed->resourceFork);
            placed[QLatin1String("identity")] = identityText(item.placed->identity);
            object[QLatin1String("placed")] = placed;
        }
        array.append(object);
    }
    top[QLatin1String("items")] = array;
    QDir().mkpath(root + QLatin1Char('/') + folderName());
    QSaveFile file(manifestPath(root));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(top).toJson(QJsonDocument::Compact)) < 0 || !file.commit())
        throw HFSPlusError(localized("Could not write “%1”: %2").arg(file.fileName(), file.errorString()));
}

std::optional<ExtractedVolume::ItemIdentity> ExtractedVolume::identity(const QString& itemPath,
                                                                       QString* error) {
    const QString path = QDir::cleanPath(QFileInfo(itemPath).absoluteFilePath());
    // The extraction root is the nearest folder above the item that holds a manifest.
    QString root = path;
    while (true) {
        const int slash = root.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) {
            if (error)
                *error = localized("“%1” is not on an attached volume.").arg(itemPath);
            return std::nullopt;
        }
        root = slash == 0 ? QStringLiteral("/") : root.left(slash);
        if (QFile::exists(manifestPath(root == QLatin1String("/") ? QString() : root)))
            break;
        if (root == QLatin1String("/")) {
            if (error)
                *error = localized("“%1” is not on an attached volume.").arg(itemPath);
            return std::nullopt;
        }
    }
    try {
        const QString base = root == QLatin1String("/") ? QString() : root;
        const std::optional<ExtractedVolume> manifest = load(base);
        const QString relative = path.mid(base.size() + 1);
        const QString parentRelative = relative.contains(QLatin1Char('/'))
                                           ? relative.left(relative.lastIndexOf(QLatin1Char('/')))
                                           : QString();
        const auto item = manifest->items.find(key(relative));
        const auto parent = manifest->items.find(key(parentRelative));
        if (item == manifest->items.end() || parent == manifest->items.end()) {
            if (error)
                *error = localized("“%1” was not on the volume when it was attached.").arg(itemPath);
            return std::nullopt;
        }
        return ItemIdentity{item->second.id, parent->second.id, fromGMT(item->second.created),
                            fromLocal(manifest->volume.created)};
    } catch (const HFSPlusError& e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

QDateTime ExtractedVolume::fromGMT(uint32_t seconds) {
    return QDateTime::fromSecsSinceEpoch(int64_t(seconds) - format::kSecondsFrom1904To1970, Qt::UTC);
}

QDateTime ExtractedVolume::fromLocal(uint32_t seconds) {
    // The volume header keeps its creation date as a local wall-clock time.
    const QDateTime wall = fromGMT(seconds);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime).toUTC();
}

uint32_t ExtractedVolume::toGMT(const QDateTime& instant) {
    const int64_t seconds = instant.toSecsSinceEpoch() + format::kSecondsFrom1904To1970;
    return uint32_t(std::clamp<int64_t>(seconds, 0, 4294967295LL));
}

uint32_t ExtractedVolume::toLocal(const QDateTime& instant) {
    const QDateTime local = instant.toLocalTime();
    const int64_t seconds = local.toSecsSinceEpoch() + local.offsetFromUtc() + format::kSecondsFrom1904To1970;
    return uint32_t(std::clamp<int64_t>(seconds, 0, 4294967295LL));
}

} // namespace vantle::platform::hfsplus
