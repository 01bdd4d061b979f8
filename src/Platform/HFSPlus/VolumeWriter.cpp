#include "Platform/HFSPlus/VolumeWriter.h"

#include "Platform/ExtendedAttributes.h"
#include "Platform/FileDescriptor.h"
#include "Platform/HFSPlus/BTreeBuilder.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"
#include "Platform/HFSPlus/HFSPlusNames.h"
#include "Platform/Localization.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vantle::platform::hfsplus {

using namespace format;

namespace {

constexpr uint32_t kBlockSize = 4096;
constexpr uint32_t kCatalogNodeSize = 8192;
constexpr uint32_t kExtentsNodeSize = 4096;
constexpr uint32_t kAttributesNodeSize = 8192;
constexpr uint16_t kCatalogMaxKeyLength = 516;
constexpr uint16_t kExtentsMaxKeyLength = 10;
constexpr uint16_t kAttributesMaxKeyLength = 266;
// A Mac keeps attribute values up to this size inline in the attributes B-tree (8 KiB nodes).
constexpr uint32_t kMaxInlineAttribute = 3802;
constexpr size_t kMaxNameUnits = 255;
constexpr size_t kMaxAttributeNameUnits = 127;
constexpr int kMaxDepth = 256;
constexpr size_t kCopyChunk = size_t(8) << 20;

QString fileText(const QByteArray& path) {
    return QFile::decodeName(path);
}

[[noreturn]] void fail(const QString& message) {
    throw HFSPlusError(message);
}

[[noreturn]] void failErrno(const QString& what, const QByteArray& path) {
    fail(localized("%1 “%2”: %3").arg(what, fileText(path), QString::fromLocal8Bit(std::strerror(errno))));
}

// A resource fork or attribute value: held in memory, or read from a file when it is written.
struct Value {
    QByteArray bytes;
    QByteArray file; // when not empty, the value is this file's contents
    uint64_t size = 0;
    ForkData fork;
    bool isInline() const { return file.isEmpty(); }
};

Value inlineValue(QByteArray bytes) {
    Value value;
    value.size = uint64_t(bytes.size());
    value.bytes = std::move(bytes);
    return value;
}

struct Entry {
    enum class Kind { Folder, File, Symlink } kind = Kind::File;
    uint32_t id = 0;
    uint32_t parent = 0;
    std::u16string name;
    QString relative; // path relative to the source folder, "" for the root
    QByteArray path;
    uint32_t created = 0, contentModified = 0, attributesModified = 0, accessed = 0, backedUp = 0;
    uint32_t dateAdded = 0;
    uint32_t owner = 0, group = 0;
    uint16_t mode = 0;
    uint8_t adminFlags = 0, ownerFlags = 0;
    uint32_t textEncoding = 0;
    QByteArray finderInfo; // 32 bytes
    Value data;
    std::optional<Value> resourceFork;
    std::vector<std::pair<std::u16string, Value>> attributes;
    uint32_t valence = 0;
    uint32_t subfolders = 0;
    int depth = 0;
    const ExtractedVolume::Item* kept = nullptr;
};

uint32_t hfsDate(const struct timespec& t) {
    return uint32_t(std::clamp<int64_t>(int64_t(t.tv_sec) + kSecondsFrom1904To1970, 0, 4294967295LL));
}

struct Settings {
    std::u16string name;
    uint64_t size = 0;
    uint32_t createdLocal = 0;
    uint32_t createdGMT = 0;
    bool caseSensitive = false;
    QByteArray finderInfo;
    uint32_t nextCatalogID = kFirstUserID;
    uint32_t writeCount = 1;
};

class Writer {
public:
    Writer(QByteArray source, Settings settings, std::optional<ExtractedVolume> manifest,
           const Progress& task)
        : source(std::move(source)), settings(std::move(settings)), manifest(std::move(manifest)),
          task(task) {}

    void run(const QString& imageFile, uint64_t offset);

private:
    void scan();
    void scanFolder(size_t folderIndex);
    void readMetadata(Entry& entry, const struct stat& st, bool isRoot);
    void assignIDs();
    void checkNames();
    std::vector<BTreeRecord> catalogRecords() const;
    std::vector<BTreeRecord> attributeRecords() const;
    void allocate();
    void writeVolume(const QString& imageFile, uint64_t offset);
    void copyValue(int out, uint64_t base, const Value& value, uint64_t startBlock);
    void advance(uint64_t bytes);
    void checkCancelled() const {
        if (task.shouldStop())
            throw CancellationError();
    }
    int compareNames(const std::u16string& a, const std::u16string& b) const {
        return settings.caseSensitive ? HFSPlusNames::compareBinary(a, b)
                                      : HFSPlusNames::compareCaseInsensitive(a, b);
    }

    QByteArray source;
    Settings settings;
    std::optional<ExtractedVolume> manifest;
    const Progress& task;
    std::vector<Entry> entries; // entries[0] is the root folder
    uint64_t totalBlocks = 0;
    uint32_t nextBlock = 0;
    uint32_t allocationBlocks = 0, extentsBlocks = 0, catalogBlocks = 0, attributesBlocks = 0;
    uint32_t extentsStart = 0, catalogStart = 0, attributesStart = 0;
    uint32_t nextCatalogID = kFirstUserID;
    uint64_t bytesToWrite = 0, bytesWritten = 0;
    QString imagePath;
};

void Writer::scan() {
    struct stat st {};
    if (::lstat(source.constData(), &st) != 0)
        failErrno(localized("Could not read"), source);
    if (!S_ISDIR(st.st_mode))
        fail(localized("“%1” is not a folder.").arg(fileText(source)));
    Entry root;
    root.kind = Entry::Kind::Folder;
    root.id = kRootFolderID;
    root.parent = kRootParentID;
    root.name = settings.name;
    root.path = source;
    readMetadata(root, st, true);
    entries.push_back(std::move(root));
    // Breadth-first, so that the catalog's thread records and folders are found in one pass.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind == Entry::Kind::Folder)
            scanFolder(i);
        checkCancelled();
    }
}

void Writer::scanFolder(size_t folderIndex) {
    const QByteArray folderPath = entries[folderIndex].path;
    const QString folderRelative = entries[folderIndex].relative;
    const int depth = entries[folderIndex].depth + 1;
    DIR* dir = ::opendir(folderPath.constData());
    if (!dir)
        failErrno(localized("Could not read the folder"), folderPath);
    std::vector<QByteArray> names;
    errno = 0;
    while (dirent* d = ::readdir(dir)) {
        const QByteArray name(d->d_name);
        if (name == "." || name == "..")
            continue;
        // The record of an extracted volume lives beside its items but is not one of them.
        if (folderIndex == 0 && name == ExtractedVolume::folderName().toUtf8())
            continue;
        names.push_back(name);
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError) {
        errno = readError;
        failErrno(localized("Could not read the folder"), folderPath);
    }
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : names) {
        Entry entry;
        entry.path = folderPath + '/' + name;
        if (depth > kMaxDepth)
            fail(localized("“%1” lies too deep in folders for a volume.").arg(fileText(entry.path)));
        const std::optional<std::u16string> stored = HFSPlusNames::fromPosix(name);
        if (!stored)
            fail(localized("The name of “%1” is not valid UTF-8 and cannot be stored on a Mac volume.")
                     .arg(fileText(entry.path)));
        if (stored->size() > kMaxNameUnits)
            fail(localized("The name of “%1” is longer than a Mac volume allows (255 characters).")
                     .arg(fileText(entry.path)));
        entry.name = *stored;
        entry.parent = entries[folderIndex].id; // placeholder index, replaced by assignIDs
        entry.relative = folderRelative.isEmpty()
                             ? QString::fromUtf8(name)
                             : folderRelative + QLatin1Char('/') + QString::fromUtf8(name);
        entry.depth = depth;
        struct stat st {};
        if (::lstat(entry.path.constData(), &st) != 0)
            failErrno(localized("Could not read"), entry.path);
        if (S_ISDIR(st.st_mode))
            entry.kind = Entry::Kind::Folder;
        else if (S_ISREG(st.st_mode))
            entry.kind = Entry::Kind::File;
        else if (S_ISLNK(st.st_mode))
            entry.kind = Entry::Kind::Symlink;
        else
            fail(
                localized("“%1” is neither a file, a folder nor a symbolic link.").arg(fileText(entry.path)));
        readMetadata(entry, st, false);
        entry.parent = uint32_t(folderIndex); // index of the parent until ids are assigned
        entries[folderIndex].valence++;
        if (entry.kind == Entry::Kind::Folder)
            entries[folderIndex].subfolders++;
        entries.push_back(std::move(entry));
    }
}

void Writer::readMetadata(Entry& entry, const struct stat& st, bool isRoot) {
    if (manifest) {
        const auto it = manifest->items.find(ExtractedVolume::key(entry.relative));
        if (it != manifest->items.end())
            entry.kept = &it->second;
    }
    const ExtractedVolume::Item* kept = entry.kept;
    entry.contentModified = hfsDate(st.st_mtim);
    entry.accessed = hfsDate(st.st_atim);
    entry.attributesModified = kept ? kept->attributesModified : hfsDate(st.st_ctim);
    entry.backedUp = kept ? kept->backedUp : 0;
    if (kept) {
        entry.created = kept->created;
    } else if (isRoot && !manifest) {
        entry.created = settings.createdGMT;
    } else {
        struct statx sx {};
        if (::statx(AT_FDCWD, entry.path.constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 &&
            (sx.stx_mask & STATX_BTIME))
            entry.created = hfsDate({time_t(sx.stx_btime.tv_sec), long(sx.stx_btime.tv_nsec)});
        else
            entry.created = entry.contentModified;
    }
    // A Mac records when each item arrived in its folder; new items arrive now, with the volume.
    if (!isRoot)
        entry.dateAdded =
            kept ? kept->dateAdded
                 : uint32_t(std::max<int64_t>(int64_t(entry.created) - kSecondsFrom1904To1970, 0));
    entry.owner = kept ? kept->owner : st.st_uid;
    entry.group = kept ? kept->group : st.st_gid;
    entry.adminFlags = kept ? kept->adminFlags : 0;
    entry.ownerFlags = kept ? kept->ownerFlags : 0;
    entry.textEncoding = kept ? kept->textEncoding : 0;
    const uint16_t setIDBits = S_ISUID | S_ISGID;
    entry.mode = uint16_t(st.st_mode);
    if (kept && (kept->mode & S_IFMT) == (st.st_mode & S_IFMT))
        entry.mode = entry.kind == Entry::Kind::Symlink
                         ? kept->mode
                         : uint16_t((st.st_mode & ~setIDBits) | (kept->mode & setIDBits));

    const QString path = fileText(entry.path);
    std::map<QString, QByteArray> inlineValues;
    std::map<QString, QByteArray> fileValues;
    if (kept) {
        for (const auto& [name, value] : kept->attributes)
            inlineValues[name] = value;
        if (!kept->storedValues.empty()) {
            const QByteArray folder =
                QFile::encodeName(ExtractedVolume::valuesFolder(fileText(source))) + '/';
            for (const auto& [name, file] : kept->storedValues)
                fileValues[name] = folder + QFile::encodeName(file);
        }
    }
    if (entry.kind != Entry::Kind::Symlink) {
        QString error;
        std::optional<QStringList> names = ExtendedAttributes::list(path, &error);
        if (!names) {
            // A file system that keeps no attributes simply has none to give.
            if (::llistxattr(entry.path.constData(), nullptr, 0) >= 0 ||
                (errno != ENOTSUP && errno != EOPNOTSUPP))
                fail(error);
            names = QStringList();
        }
        for (const QString& name : *names) {
            if (name.isEmpty())
                continue;
            const std::optional<QByteArray> value = ExtendedAttributes::get(path, name, &error);
            if (!value) {
                if (!error.isEmpty())
                    fail(error);
                continue;
            }
            inlineValues[name] = *value;
            fileValues.erase(name);
        }
    }

    const QString finderInfoName = QStringLiteral("com.apple.FinderInfo");
    const QString resourceForkName = QStringLiteral("com.apple.ResourceFork");
    if (auto it = inlineValues.find(finderInfoName); it != inlineValues.end()) {
        if (it->second.size() != 32)
            fail(localized("The Finder info of “%1” is %2 bytes long; a Mac needs 32.")
                     .arg(path)
                     .arg(it->second.size()));
        entry.finderInfo = it->second;
        inlineValues.erase(it);
    } else {
        entry.finderInfo = QByteArray(32, '\0');
    }
    if (entry.kind == Entry::Kind::Symlink && entry.finderInfo.count('\0') == 32) {
        put32(reinterpret_cast<uint8_t*>(entry.finderInfo.data()), kSymlinkType);
        put32(reinterpret_cast<uint8_t*>(entry.finderInfo.data()) + 4, kSymlinkCreator);
    }
    if (entry.kind == Entry::Kind::File) {
        if (auto it = inlineValues.find(resourceForkName); it != inlineValues.end()) {
            entry.resourceFork = inlineValue(it->second);
            inlineValues.erase(it);
        } else if (auto f = fileValues.find(resourceForkName); f != fileValues.end()) {
            Value value;
            value.file = f->second;
            entry.resourceFork = value;
        }
    }
    inlineValues.erase(resourceForkName);
    fileValues.erase(resourceForkName);
    fileValues.erase(finderInfoName);

    auto addAttribute = [&](const QString& name, Value value) {
        const std::u16string stored = name.toStdU16String();
        if (stored.size() > kMaxAttributeNameUnits)
            fail(localized("The attribute name “%1” of “%2” is longer than a Mac volume allows.")
                     .arg(name, path));
        entry.attributes.emplace_back(stored, std::move(value));
    };
    for (auto& [name, bytes] : inlineValues)
        addAttribute(name, inlineValue(bytes));
    for (auto& [name, file] : fileValues) {
        Value value;
        value.file = file;
        addAttribute(name, std::move(value));
    }
    // Sizes of values kept in files, and of file contents, are taken now so that the layout is
    // fixed before anything is written.
    auto sizeOf = [&](Value& value) {
        if (value.isInline())
            return;
        struct stat vs {};
        if (::stat(value.file.constData(), &vs) != 0 || !S_ISREG(vs.st_mode))
            failErrno(localized("Could not read"), value.file);
        value.size = uint64_t(vs.st_size);
    };
    for (auto& [name, value] : entry.attributes)
        sizeOf(value);
    if (entry.resourceFork)
        sizeOf(*entry.resourceFork);
    std::sort(entry.attributes.begin(), entry.attributes.end(),
              [](const auto& a, const auto& b) { return HFSPlusNames::compareBinary(a.first, b.first) < 0; });

    if (entry.kind == Entry::Kind::File) {
        entry.data.file = entry.path;
        entry.data.size = uint64_t(st.st_size);
    } else if (entry.kind == Entry::Kind::Symlink) {
        QByteArray target(qsizetype(st.st_size) + 1, '\0');
        const ssize_t length = ::readlink(entry.path.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            failErrno(localized("Could not read the symbolic link"), entry.path);
        target.truncate(qsizetype(length));
        entry.data = inlineValue(target);
    }
}

void Writer::assignIDs() {
    std::vector<bool> taken;
    auto take = [&](uint32_t id) {
        if (id >= taken.size())
            taken.resize(size_t(id) + 1, false);
        if (taken[id])
            return false;
        taken[id] = true;
        return true;
    };
    take(kRootFolderID);
    uint32_t highest = kFirstUserID - 1;
    for (size_t i = 1; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        // Items that were on the volume keep their ids; a damaged record offering an impossible
        // or repeated id is ignored rather than trusted.
        if (entry.kept && entry.kept->id >= kFirstUserID && entry.kept->id < 0xF0000000u &&
            take(entry.kept->id)) {
            entry.id = entry.kept->id;
            highest = std::max(highest, entry.id);
        }
    }
    nextCatalogID = std::max(highest + 1, std::max(settings.nextCatalogID, kFirstUserID));
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].id == 0) {
            if (nextCatalogID == 0xFFFFFFFFu)
                fail(localized("The volume holds too many items."));
            entries[i].id = nextCatalogID++;
        }
    }
    for (size_t i = 1; i < entries.size(); ++i)
        entries[i].parent = entries[entries[i].parent].id;
}

void Writer::checkNames() {
    // Two names a Mac takes for the same one (case, or composed and decomposed forms) cannot
    // share a folder.
    std::vector<size_t> order(entries.size() - 1);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i + 1;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (entries[a].parent != entries[b].parent)
            return entries[a].parent < entries[b].parent;
        return compareNames(entries[a].name, entries[b].name) < 0;
    });
    for (size_t i = 1; i < order.size(); ++i) {
        const Entry& a = entries[order[i - 1]];
        const Entry& b = entries[order[i]];
        if (a.parent == b.parent && compareNames(a.name, b.name) == 0)
            fail(localized("“%1” and “%2” have the same name on a Mac volume.")
                     .arg(fileText(a.path), fileText(b.path)));
    }
}

std::vector<uint8_t> catalogKey(uint32_t parent, const std::u16string& name) {
    std::vector<uint8_t> key(8 + 2 * name.size());
    put16(key.data(), uint16_t(6 + 2 * name.size()));
    put32(key.data() + 2, parent);
    put16(key.data() + 6, uint16_t(name.size()));
    for (size_t i = 0; i < name.size(); ++i)
        put16(key.data() + 8 + 2 * i, name[i]);
    return key;
}

std::vector<uint8_t> threadRecord(int16_t type, uint32_t parent, const std::u16string& name) {
    std::vector<uint8_t> data(10 + 2 * name.size(), 0);
    put16(data.data(), uint16_t(type));
    put32(data.data() + 4, parent);
    put16(data.data() + 8, uint16_t(name.size()));
    for (size_t i = 0; i < name.size(); ++i)
        put16(data.data() + 10 + 2 * i, name[i]);
    return data;
}

std::vector<BTreeRecord> Writer::catalogRecords() const {
    std::vector<BTreeRecord> records;
    records.reserve(entries.size() * 2);
    for (const Entry& entry : entries) {
        const bool folder = entry.kind == Entry::Kind::Folder;
        std::vector<uint8_t> data(folder ? kFolderRecordSize : kFileRecordSize, 0);
        uint8_t* p = data.data();
        put16(p, uint16_t(folder ? kFolderRecord : kFileRecord));
        uint16_t flags = entry.attributes.empty() ? 0 : kHasAttributes;
        if (entry.dateAdded)
            flags |= kHasDateAdded;
        if (folder && settings.caseSensitive) {
            flags |= kHasFolderCount;
            put32(p + 84, entry.subfolders);
        }
        if (!folder)
            flags |= kFileThreadExists;
        put16(p + 2, flags);
        if (folder)
            put32(p + 4, entry.valence);
        put32(p + 8, entry.id);
        put32(p + 12, entry.created);
        put32(p + 16, entry.contentModified);
        put32(p + 20, entry.attributesModified);
        put32(p + 24, entry.accessed);
        put32(p + 28, entry.backedUp);
        put32(p + 32, entry.owner);
        put32(p + 36, entry.group);
        p[40] = entry.adminFlags;
        p[41] = entry.ownerFlags;
        put16(p + 42, entry.mode);
        std::memcpy(p + 48, entry.finderInfo.constData(), 32);
        for (int at : {kFinderInfoDocumentID, kFinderInfoDateAdded, kFinderInfoWriteGeneration})
            put32(p + 48 + at, 0);
        put32(p + 48 + kFinderInfoDateAdded, entry.dateAdded);
        put32(p + 80, entry.textEncoding);
        if (!folder) {
            entry.data.fork.store(p + 88);
            if (entry.resourceFork)
                entry.resourceFork->fork.store(p + 168);
        }
        records.push_back({catalogKey(entry.parent, entry.name), std::move(data)});
        records.push_back(
            {catalogKey(entry.id, {}),
             threadRecord(folder ? kFolderThreadRecord : kFileThreadRecord, entry.parent, entry.name)});
    }
    std::sort(records.begin(), records.end(), [&](const BTreeRecord& a, const BTreeRecord& b) {
        const uint32_t pa = get32(a.key.data() + 2), pb = get32(b.key.data() + 2);
        if (pa != pb)
            return pa < pb;
        std::u16string na(get16(a.key.data() + 6), u'\0'), nb(get16(b.key.data() + 6), u'\0');
        for (size_t i = 0; i < na.size(); ++i)
            na[i] = get16(a.key.data() + 8 + 2 * i);
        for (size_t i = 0; i < nb.size(); ++i)
            nb[i] = get16(b.key.data() + 8 + 2 * i);
        return compareNames(na, nb) < 0;
    });
    return records;
}

std::vector<BTreeRecord> Writer::attributeRecords() const {
    std::vector<BTreeRecord> records;
    // Entries are visited in id order so that the records come out in key order: file id, then
    // name (attributes were sorted by name when read).
    std::vector<const Entry*> byID;
    for (const Entry& entry : entries)
        if (!entry.attributes.empty())
            byID.push_back(&entry);
    std::sort(byID.begin(), byID.end(), [](const Entry* a, const Entry* b) { return a->id < b->id; });
    for (const Entry* entry : byID) {
        for (const auto& [name, value] : entry->attributes) {
            std::vector<uint8_t> key(14 + 2 * name.size(), 0);
            put16(key.data(), uint16_t(12 + 2 * name.size()));
            put32(key.data() + 4, entry->id);
            put16(key.data() + 12, uint16_t(name.size()));
            for (size_t i = 0; i < name.size(); ++i)
                put16(key.data() + 14 + 2 * i, name[i]);
            std::vector<uint8_t> data;
            if (value.size <= kMaxInlineAttribute && value.isInline()) {
                data.assign(16 + value.bytes.size(), 0);
                put32(data.data(), kAttributeInlineData);
                put32(data.data() + 12, uint32_t(value.bytes.size()));
                std::memcpy(data.data() + 16, value.bytes.constData(), size_t(value.bytes.size()));
            } else {
                data.assign(16 + kForkDataSize - 8, 0);
                put32(data.data(), kAttributeForkData);
                value.fork.store(data.data() + 8);
            }
            records.push_back({std::move(key), std::move(data)});
        }
    }
    return records;
}

uint32_t blocksFor(uint64_t bytes) {
    return uint32_t((bytes + kBlockSize - 1) / kBlockSize);
}

void Writer::allocate() {
    totalBlocks = settings.size / kBlockSize;
    if (totalBlocks < 8 || totalBlocks > 0xFFFFFFFFull)
        fail(localized("A volume of %1 bytes is not possible.").arg(settings.size));
    allocationBlocks = blocksFor((totalBlocks + 7) / 8);

    BTreeBuilder::Shape catalogShape{kCatalogNodeSize, kCatalogMaxKeyLength, kBigKeys | kVariableIndexKeys,
                                     uint8_t(settings.caseSensitive ? kBinaryCompare : kCaseFoldingCompare),
                                     0};
    BTreeBuilder::Shape attributesShape{kAttributesNodeSize, kAttributesMaxKeyLength,
                                        kBigKeys | kVariableIndexKeys, 0, 0};
    const uint32_t catalogUsed = BTreeBuilder(catalogShape, catalogRecords()).usedNodes();
    const uint32_t attributesUsed = BTreeBuilder(attributesShape, attributeRecords()).usedNodes();
    // Room to grow for a Mac that later mounts the volume read/write.
    const uint32_t catalogNodes = catalogUsed + std::max<uint32_t>(catalogUsed / 8, 8);
    const uint32_t attributesNodes = attributesUsed + std::max<uint32_t>(attributesUsed / 8, 8);
    extentsBlocks = 8 * kExtentsNodeSize / kBlockSize;
    catalogBlocks = blocksFor(uint64_t(catalogNodes) * kCatalogNodeSize);
    attributesBlocks = blocksFor(uint64_t(attributesNodes) * kAttributesNodeSize);

    uint64_t block = 1 + allocationBlocks;
    extentsStart = uint32_t(block);
    block += extentsBlocks;
    catalogStart = uint32_t(block);
    block += catalogBlocks;
    attributesStart = uint32_t(block);
    block += attributesBlocks;

    // One contiguous extent per fork: nothing ever needs the extents overflow file.
    auto place = [&](Value& value) {
        value.fork = ForkData{};
        value.fork.logicalSize = value.size;
        const uint32_t count = blocksFor(value.size);
        if (count) {
            value.fork.totalBlocks = count;
            value.fork.extents[0] = {uint32_t(std::min<uint64_t>(block, 0xFFFFFFFFu)), count};
        }
        block += count;
        bytesToWrite += value.size;
    };
    for (Entry& entry : entries) {
        if (entry.kind != Entry::Kind::Folder)
            place(entry.data);
        if (entry.resourceFork)
            place(*entry.resourceFork);
        for (auto& [name, value] : entry.attributes)
            if (!(value.size <= kMaxInlineAttribute && value.isInline()))
                place(value);
    }
    nextBlock = uint32_t(std::min<uint64_t>(block, 0xFFFFFFFFu));
    // The last block holds the alternate volume header.
    const uint64_t needed = block + 1;
    if (needed > totalBlocks)
        fail(localized("The folder needs %1 MB but the volume holds only %2 MB.")
                 .arg((needed * kBlockSize + (1 << 20) - 1) >> 20)
                 .arg(settings.size >> 20));
}

void Writer::advance(uint64_t bytes) {
    bytesWritten += bytes;
    if (bytesToWrite)
        task.report(std::min(1.0, double(bytesWritten) / double(bytesToWrite)));
    checkCancelled();
}

void writeAll(int fd, const void* data, size_t size, uint64_t position, const QString& image) {
    const char* p = static_cast<const char*>(data);
    while (size) {
        const ssize_t n = ::pwrite(fd, p, size, off_t(position));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failErrno(localized("Could not write"), QFile::encodeName(image));
        }
        p += n;
        size -= size_t(n);
        position += uint64_t(n);
    }
}

FileDescriptor openImageOutput(const QString& image) {
    FileDescriptor fd(::open(QFile::encodeName(image).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.isOpen())
        failErrno(localized("Could not open"), QFile::encodeName(image));
    return fd;
}

void Writer::copyValue(int out, uint64_t base, const Value& value, uint64_t startBlock) {
    const uint64_t position = base + startBlock * kBlockSize;
    if (value.isInline()) {
        writeAll(out, value.bytes.constData(), size_t(value.bytes.size()), position, imagePath);
        advance(uint64_t(value.bytes.size()));
        return;
    }
    const int in = ::open(value.file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        failErrno(localized("Could not read"), value.file);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    uint64_t done = 0;
    std::vector<char> buffer;
    while (done < value.size) {
        const size_t chunk = size_t(std::min<uint64_t>(kCopyChunk, value.size - done));
        loff_t inOffset = loff_t(done), outOffset = loff_t(position + done);
        ssize_t n = buffer.empty() ? ::copy_file_range(in, &inOffset, out, &outOffset, chunk, 0) : -1;
        if (n < 0 &&
            (buffer.empty() && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)))
            buffer.resize(kCopyChunk);
        if (n < 0 && !buffer.empty()) {
            n = ::pread(in, buffer.data(), chunk, off_t(done));
            if (n > 0)
                writeAll(out, buffer.data(), size_t(n), position + done, imagePath);
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failErrno(localized("Could not copy"), value.file);
        }
        if (n == 0)
            fail(localized("“%1” changed while it was written to the volume.").arg(fileText(value.file)));
        done += uint64_t(n);
        advance(uint64_t(n));
    }
}

void Writer::writeVolume(const QString& imageFile, uint64_t offset) {
    BTreeBuilder::Shape catalogShape{kCatalogNodeSize, kCatalogMaxKeyLength, kBigKeys | kVariableIndexKeys,
                                     uint8_t(settings.caseSensitive ? kBinaryCompare : kCaseFoldingCompare),
                                     kCatalogNodeSize * 16};
    BTreeBuilder::Shape extentsShape{kExtentsNodeSize, kExtentsMaxKeyLength, kBigKeys, 0,
                                     kExtentsNodeSize * 8};
    BTreeBuilder::Shape attributesShape{kAttributesNodeSize, kAttributesMaxKeyLength,
                                        kBigKeys | kVariableIndexKeys, 0, kAttributesNodeSize * 16};
    const std::vector<uint8_t> catalog =
        BTreeBuilder(catalogShape, catalogRecords()).build(catalogBlocks * kBlockSize / kCatalogNodeSize);
    const std::vector<uint8_t> extents =
        BTreeBuilder(extentsShape, {}).build(extentsBlocks * kBlockSize / kExtentsNodeSize);
    const std::vector<uint8_t> attributes = BTreeBuilder(attributesShape, attributeRecords())
                                                .build(attributesBlocks * kBlockSize / kAttributesNodeSize);

    // Allocation bitmap: one bit per block, most significant bit first.
    std::vector<uint8_t> bitmap(size_t(allocationBlocks) * kBlockSize, 0);
    auto mark = [&](uint64_t first, uint64_t count) {
        for (uint64_t b = first; b < first + count && b < totalBlocks; ++b)
            bitmap[size_t(b / 8)] |= uint8_t(0x80 >> (b % 8));
    };
    mark(0, nextBlock);
    const uint64_t alternateBlock = (settings.size - 1024) / kBlockSize;
    mark(alternateBlock, totalBlocks - alternateBlock);
    uint64_t usedBlocks = 0;
    for (uint64_t b = 0; b < totalBlocks; ++b)
        usedBlocks += (bitmap[size_t(b / 8)] >> (7 - b % 8)) & 1;

    const FileDescriptor out = openImageOutput(imageFile);
    struct stat st {};
    if (::fstat(out.get(), &st) != 0)
        failErrno(localized("Could not read"), QFile::encodeName(imageFile));
    if (uint64_t(st.st_size) < offset + settings.size &&
        ::ftruncate(out.get(), off_t(offset + settings.size)) != 0)
        failErrno(localized("Could not enlarge"), QFile::encodeName(imageFile));
    // Free space reads as zeros (it compresses to nothing): drop whatever the range held before.
    if (::fallocate(out.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(offset),
                    off_t(settings.size)) != 0) {
        std::vector<char> zeros(kCopyChunk, 0);
        for (uint64_t done = 0; done < settings.size;) {
            const size_t n = size_t(std::min<uint64_t>(zeros.size(), settings.size - done));
            writeAll(out.get(), zeros.data(), n, offset + done, imageFile);
            done += n;
        }
    }
    checkCancelled();
    writeAll(out.get(), bitmap.data(), bitmap.size(), offset + uint64_t(kBlockSize), imageFile);
    writeAll(out.get(), extents.data(), extents.size(), offset + uint64_t(extentsStart) * kBlockSize, imageFile);
    writeAll(out.get(), catalog.data(), catalog.size(), offset + uint64_t(catalogStart) * kBlockSize, imageFile);
    writeAll(out.get(), attributes.data(), attributes.size(), offset + uint64_t(attributesStart) * kBlockSize,
             imageFile);

    for (const Entry& entry : entries) {
        if (entry.kind != Entry::Kind::Folder && entry.data.size)
            copyValue(out.get(), offset, entry.data, entry.data.fork.extents[0].startBlock);
        if (entry.resourceFork && entry.resourceFork->size)
            copyValue(out.get(), offset, *entry.resourceFork, entry.resourceFork->fork.extents[0].startBlock);
        for (const auto& [name, value] : entry.attributes)
            if (!(value.size <= kMaxInlineAttribute && value.isInline()) && value.size)
                copyValue(out.get(), offset, value, value.fork.extents[0].startBlock);
    }

    // The volume header goes last, so an interrupted write never looks like a finished volume.
    uint8_t header[kHeaderSize] = {};
    put16(header + header::signature, settings.caseSensitive ? kSignatureHFSX : kSignatureHFSPlus);
    put16(header + header::version, settings.caseSensitive ? 5 : 4);
    put32(header + header::attributes, kVolumeUnmounted | kVolumeUnusedNodesZeroed);
    put32(header + header::lastMountedVersion, kLastMountedByMacOSX);
    put32(header + header::createDate, settings.createdLocal);
    const uint32_t now = ExtractedVolume::toGMT(QDateTime::currentDateTimeUtc());
    put32(header + header::modifyDate, now);
    put32(header + header::checkedDate, now);
    uint32_t files = 0, folders = 0;
    for (size_t i = 1; i < entries.size(); ++i)
        (entries[i].kind == Entry::Kind::Folder ? folders : files)++;
    put32(header + header::fileCount, files);
    put32(header + header::folderCount, folders);
    put32(header + header::blockSize, kBlockSize);
    put32(header + header::totalBlocks, uint32_t(totalBlocks));
    put32(header + header::freeBlocks, uint32_t(totalBlocks - usedBlocks));
    put32(header + header::nextAllocation, nextBlock);
    put32(header + header::rsrcClumpSize, 65536);
    put32(header + header::dataClumpSize, 65536);
    put32(header + header::nextCatalogID, nextCatalogID);
    put32(header + header::writeCount, settings.writeCount);
    put64(header + header::encodingsBitmap, 1); // Mac OS Roman
    std::memcpy(header + header::finderInfo, settings.finderInfo.constData(), 32);
    auto fork = [](uint32_t start, uint32_t blocks, uint32_t clump) {
        ForkData f;
        f.logicalSize = uint64_t(blocks) * kBlockSize;
        f.clumpSize = clump;
        f.totalBlocks = blocks;
        f.extents[0] = {start, blocks};
        return f;
    };
    fork(1, allocationBlocks, kBlockSize).store(header + header::allocationFile);
    fork(extentsStart, extentsBlocks, kExtentsNodeSize * 8).store(header + header::extentsFile);
    fork(catalogStart, catalogBlocks, kCatalogNodeSize * 16).store(header + header::catalogFile);
    fork(attributesStart, attributesBlocks, kAttributesNodeSize * 16).store(header + header::attributesFile);
    writeAll(out.get(), header, kHeaderSize, offset + settings.size - 1024, imageFile);
    writeAll(out.get(), header, kHeaderSize, offset + kHeaderOffset, imageFile);
    task.report(1.0);
}

void Writer::run(const QString& imageFile, uint64_t offset) {
    imagePath = imageFile;
    scan();
    assignIDs();
    checkNames();
    allocate();
    checkCancelled();
    writeVolume(imageFile, offset);
}

QByteArray randomFinderInfo() {
    // Words 6 and 7 hold the volume's 64-bit identifier, which a Mac uses to tell volumes apart.
    QByteArray info(32, '\0');
    const quint64 id = QRandomGenerator::global()->generate64();
    put64(reinterpret_cast<uint8_t*>(info.data()) + 24, id);
    return info;
}

std::u16string volumeName(const QString& name) {
    const std::optional<std::u16string> stored = HFSPlusNames::fromPosix(name.toUtf8());
    if (!stored || stored->empty() || stored->size() > kMaxNameUnits)
        fail(localized("“%1” cannot be the name of a Mac volume.").arg(name));
    return *stored;
}

} // namespace

void VolumeWriter::write(const QString& sourceFolder, const QString& imageFile, uint64_t offset,
                         const VolumeOptions& options, const Progress& task) {
    Settings settings;
    settings.name = volumeName(options.name);
    settings.size = options.size;
    const QDateTime created = options.created.isValid() ? options.created : QDateTime::currentDateTimeUtc();
    settings.createdLocal = ExtractedVolume::toLocal(created);
    settings.createdGMT = ExtractedVolume::toGMT(created);
    settings.caseSensitive = options.caseSensitive;
    settings.finderInfo = randomFinderInfo();
    Writer(QFile::encodeName(sourceFolder), settings, std::nullopt, task).run(imageFile, offset);
}

void VolumeWriter::writeBack(const QString& extractedFolder, const QString& imageFile, uint64_t offset,
                             const Progress& task) {
    std::optional<ExtractedVolume> manifest = ExtractedVolume::load(extractedFolder);
    if (!manifest)
        fail(localized("“%1” holds no extracted volume.").arg(extractedFolder));
    Settings settings;
    settings.name = volumeName(manifest->volume.name);
    settings.size = manifest->volume.size;
    settings.createdLocal = manifest->volume.created;
    settings.caseSensitive = manifest->volume.caseSensitive;
    settings.finderInfo =
        manifest->volume.finderInfo.size() == 32 ? manifest->volume.finderInfo : randomFinderInfo();
    settings.nextCatalogID = manifest->volume.nextCatalogID;
    settings.writeCount = manifest->volume.writeCount + 1;
    Writer(QFile::encodeName(extractedFolder), settings, std::move(manifest), task).run(imageFile, offset);
}

} // namespace vantle::platform::hfsplus
