#include "Platform/HFSPlus/ExtractedVolume.h"

#include "Platform/CompactJsonWriter.h"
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
#include <charconv>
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
void writeFork(CompactJsonWriter& json, const format::ForkData& fork) {
    json.beginArray();
    json.value(fork.logicalSize);
    json.value(fork.clumpSize);
    json.value(fork.totalBlocks);
    size_t used = fork.extents.size();
    while (used > 0 && fork.extents[used - 1] == format::Extent{})
        --used;
    for (size_t i = 0; i < used; ++i) {
        json.value(fork.extents[i].startBlock);
        json.value(fork.extents[i].blockCount);
    }
    json.endArray();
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
// Five numbers in one text, as "device inode size modified changed".
QByteArray identityText(const ExtractedVolume::LinuxIdentity& identity) {
    char text[5 * 21];
    char* end = text;
    const auto put = [&](auto number) {
        if (end != text)
            *end++ = ' ';
        end = std::to_chars(end, std::end(text), number).ptr;
    };
    put(identity.device);
    put(identity.inode);
    put(identity.size);
    put(identity.modified);
    put(identity.changed);
    return QByteArray(text, end - text);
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
    CompactJsonWriter json;
    json.beginObject();
    json.key(QLatin1String("volume"));
    json.beginObject();
    json.key(QLatin1String("name"));
    json.value(volume.name);
    json.key(QLatin1String("size"));
    json.value(volume.size);
    json.key(QLatin1String("blockSize"));
    json.value(volume.blockSize);
    json.key(QLatin1String("created"));
    json.value(volume.created);
    json.key(QLatin1String("caseSensitive"));
    json.value(volume.caseSensitive);
    json.key(QLatin1String("nextCatalogID"));
    json.value(volume.nextCatalogID);
    json.key(QLatin1String("writeCount"));
    json.value(volume.writeCount);
    json.key(QLatin1String("finderInfo"));
    json.value(QLatin1String(volume.finderInfo.toBase64()));
    if (volume.allocationFile) {
        json.key(QLatin1String("allocationFile"));
        writeFork(json, *volume.allocationFile);
    }
    json.endObject();
    json.key(QLatin1String("items"));
    json.beginArray();
    for (const auto& [path, item] : items) {
        json.beginObject();
        json.key(QLatin1String("path"));
        json.value(path);
        const std::pair<const char*, uint32_t> numbers[] = {{"id", item.id},
                                                            {"created", item.created},
                                                            {"attributesModified", item.attributesModified},
                                                            {"backedUp", item.backedUp},
                                                            {"dateAdded", item.dateAdded},
                                                            {"owner", item.owner},
                                                            {"group", item.group},
                                                            {"mode", item.mode},
                                                            {"adminFlags", item.adminFlags},
                                                            {"ownerFlags", item.ownerFlags},
                                                            {"textEncoding", item.textEncoding}};
        for (const auto& [name, number] : numbers) {
            json.key(QLatin1String(name));
            json.value(number);
        }
        if (!item.attributes.empty()) {
            json.key(QLatin1String("attributes"));
            json.beginObject();
            for (const auto& [name, value] : item.attributes) {
                json.key(name);
                json.value(QLatin1String(value.toBase64()));
            }
            json.endObject();
        }
        if (!item.storedValues.empty()) {
            json.key(QLatin1String("storedValues"));
            json.beginObject();
            for (const auto& [name, file] : item.storedValues) {
                json.key(name);
                json.value(file);
            }
            json.endObject();
        }
        if (item.placed) {
            json.key(QLatin1String("placed"));
            json.beginObject();
            json.key(QLatin1String("dataFork"));
            writeFork(json, item.placed->dataFork);
            if (item.placed->resourceFork != format::ForkData{}) {
                json.key(QLatin1String("resourceFork"));
                writeFork(json, item.placed->resourceFork);
            }
            json.key(QLatin1String("identity"));
            json.value(QLatin1StringView(identityText(item.placed->identity)));
            json.endObject();
        }
        json.endObject();
    }
    json.endArray();
    json.endObject();
    QDir().mkpath(root + QLatin1Char('/') + folderName());
    QSaveFile file(manifestPath(root));
    if (!file.open(QIODevice::WriteOnly) || file.write(json.text()) < 0 || !file.commit())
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
