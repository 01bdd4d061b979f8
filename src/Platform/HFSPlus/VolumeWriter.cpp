#include "Platform/HFSPlus/VolumeWriter.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FileHoles.h"
#include "Platform/FolderListing.h"
#include "Platform/HFSPlus/AllocationBitmap.h"
#include "Platform/HFSPlus/AttributeKey.h"
#include "Platform/HFSPlus/AttributeRecord.h"
#include "Platform/HFSPlus/BTreeBuilder.h"
#include "Platform/HFSPlus/CatalogFile.h"
#include "Platform/HFSPlus/CatalogFolder.h"
#include "Platform/HFSPlus/CatalogKey.h"
#include "Platform/HFSPlus/CatalogThread.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/FullWrite.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"
#include "Platform/HFSPlus/HFSPlusNames.h"
#include "Platform/HFSPlus/VolumeHeader.h"
#include "Platform/HFSPlus/VolumeSpace.h"
#include "Platform/Localization.h"
#include "Platform/SymbolicLinkTarget.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vantle::platform::hfsplus {

using namespace format;

namespace {

constexpr uint32_t kBlockSize = kAllocationBlockSize;
// The B-trees as a Mac formats them: node size, longest key, attributes, and clump size.
constexpr BTreeBuilder::Shape kCatalogShape{8192, 516, kBigKeys | kVariableIndexKeys, 0, 8192 * 16};
constexpr BTreeBuilder::Shape kExtentsShape{4096, 10, kBigKeys, 0, 4096 * 8};
constexpr BTreeBuilder::Shape kAttributesShape{8192, 266, kBigKeys | kVariableIndexKeys, 0, 8192 * 16};
// A Mac keeps attribute values up to this size inline in the attributes B-tree (8 KiB nodes).
constexpr uint32_t kMaxInlineAttribute = 3802;
constexpr int kMaxDepth = 256;
constexpr size_t kCopyChunk = size_t(8) << 20;
constexpr uint64_t kWriteBackStep = uint64_t(16) << 20;

QString fileText(const QByteArray& path) {
    return QFile::decodeName(path);
}

[[noreturn]] void fail(const QString& message) {
    throw HFSPlusError(message);
}

[[noreturn]] void failErrno(const QString& what, const QByteArray& path) {
    throw HFSPlusError::system(what, fileText(path));
}

// A resource fork or attribute value: held in memory, or read from a file when it is written.
struct Value {
    QByteArray bytes;
    QByteArray file; // when not empty, the value is this file's contents
    uint64_t size = 0;
    ForkData fork;
    // The fork stays where the volume on disk holds it: nothing is copied (in-place write-backs).
    bool staysInPlace = false;
    bool isInline() const { return file.isEmpty(); }
};

// Small values held in memory go into their attribute record; the rest into blocks of their own.
bool isInlineAttribute(const Value& value) {
    return value.size <= kMaxInlineAttribute && value.isInline();
}

Value inlineValue(QByteArray bytes) {
    Value value;
    value.size = uint64_t(bytes.size());
    value.bytes = std::move(bytes);
    return value;
}

// One item of the source tree: the fields of its catalog record (the flags are worked out when
// the record is made) and what its forks and attributes hold.
struct Entry : CatalogItem {
    enum class Kind { Folder, File, Symlink } kind = Kind::File;
    uint32_t parent = 0;
    std::u16string name;
    QString relative; // path relative to the source folder, "" for the root
    QByteArray path;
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

// The volume an in-place write-back changes, as the image holds it now: its primary header, its
// allocation bitmap, and the first block above everything it uses, where new blocks may go.
struct OnDiskVolume {
    VolumeHeader header;
    AllocationBitmap used;
    uint32_t firstFree = 0;
};

struct Settings {
    std::u16string name;
    uint64_t size = 0;
    uint32_t createdLocal = 0;
    uint32_t createdGMT = 0;
    bool caseSensitive = false;
    QByteArray finderInfo;
    uint32_t nextCatalogID = kFirstUserID;
    uint32_t writeCount = 1;
    bool startWriteBackEarly = false;
};

class Writer {
public:
    // With `onDisk`, the writer works in place: files whose Linux identity still matches the
    // record keep their forks where they lie, and everything else goes above `onDisk->firstFree`.
    Writer(QByteArray source, Settings settings, std::shared_ptr<const ExtractedVolume> manifest,
           const Progress& task, const OnDiskVolume* onDisk = nullptr)
        : m_source(std::move(source)), m_settings(std::move(settings)), m_manifest(std::move(manifest)),
          m_task(task), m_onDisk(onDisk) {}

    void run(const QString& imageFile, uint64_t offset);
    // False, with nothing written, when what changed does not fit above the blocks in use.
    bool runInPlace(const QString& imageFile, uint64_t offset);

private:
    // Everything that can fail on the source, before the image is touched.
    void readSource(const QString& imageFile);
    void scan();
    void scanFolder(size_t folderIndex);
    void readMetadata(Entry& entry, const struct stat& st, const std::optional<struct timespec>& born,
                      bool isRoot);
    void assignIDs();
    void checkNames();
    std::vector<BTreeRecord> catalogRecords() const;
    std::vector<BTreeRecord> attributeRecords() const;
    void keepOnlyUnsharedForks();
    bool allocate();
    struct Trees {
        std::vector<uint8_t> catalog, extents, attributes;
    };
    Trees trees() const;
    AllocationBitmap bitmap() const;
    VolumeHeader header(const AllocationBitmap& used) const;
    void writeTreesAndForks(int out, uint64_t offset, const Trees& trees);
    void writeVolume(const QString& imageFile, uint64_t offset);
    void writeInPlace(const QString& imageFile, uint64_t offset);
    void copyValue(int out, uint64_t base, const Value& value, uint64_t startBlock);
    void advance(uint64_t bytes);
    void startWriteBack(int out);
    void checkCancelled() const {
        if (m_task.shouldStop())
            throw CancellationError();
    }
    BTreeBuilder::Shape catalogShape() const {
        BTreeBuilder::Shape shape = kCatalogShape;
        shape.compareType = m_settings.caseSensitive ? kBinaryCompare : kCaseFoldingCompare;
        return shape;
    }
    int compareNames(const std::u16string& a, const std::u16string& b) const {
        return m_settings.caseSensitive ? HFSPlusNames::compareBinary(a, b)
                                        : HFSPlusNames::compareCaseInsensitive(a, b);
    }

    QByteArray m_source;
    Settings m_settings;
    std::shared_ptr<const ExtractedVolume> m_manifest;
    const Progress& m_task;
    const OnDiskVolume* m_onDisk = nullptr;
    std::vector<Entry> m_entries; // m_entries[0] is the root folder
    uint64_t m_totalBlocks = 0;
    uint32_t m_nextBlock = 0;
    uint32_t m_allocationBlocks = 0, m_extentsBlocks = 0, m_catalogBlocks = 0, m_attributesBlocks = 0;
    uint32_t m_extentsStart = 0, m_catalogStart = 0, m_attributesStart = 0;
    uint32_t m_firstNewBlock = 0; // where what this write places begins
    ForkData m_allocationFile;
    uint32_t m_nextCatalogID = kFirstUserID;
    uint64_t m_bytesToWrite = 0, m_bytesWritten = 0;
    uint64_t m_bytesSinceWriteBack = 0;
    QString m_imagePath;
};

// lstat and the birth time, where the file system keeps one, in one call: a volume of thousands of
// items asks for both of each.
bool lookAt(const QByteArray& path, struct stat& st, std::optional<struct timespec>& born) {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return false;
    const auto time = [](const struct statx_timestamp& t) {
        return timespec{time_t(t.tv_sec), long(t.tv_nsec)};
    };
    st = {};
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = sx.stx_ino;
    st.st_mode = sx.stx_mode;
    st.st_nlink = sx.stx_nlink;
    st.st_uid = sx.stx_uid;
    st.st_gid = sx.stx_gid;
    st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
    st.st_size = off_t(sx.stx_size);
    st.st_blksize = blksize_t(sx.stx_blksize);
    st.st_blocks = blkcnt_t(sx.stx_blocks);
    st.st_atim = time(sx.stx_atime);
    st.st_mtim = time(sx.stx_mtime);
    st.st_ctim = time(sx.stx_ctime);
    born.reset();
    if (sx.stx_mask & STATX_BTIME)
        born = time(sx.stx_btime);
    return true;
}

void Writer::scan() {
    struct stat st {};
    std::optional<struct timespec> born;
    if (!lookAt(m_source, st, born))
        failErrno(localized("Could not read"), m_source);
    if (!S_ISDIR(st.st_mode))
        fail(localized("“%1” is not a folder.").arg(fileText(m_source)));
    Entry root;
    root.kind = Entry::Kind::Folder;
    root.id = kRootFolderID;
    root.parent = kRootParentID;
    root.name = m_settings.name;
    root.path = m_source;
    readMetadata(root, st, born, true);
    m_entries.push_back(std::move(root));
    // Breadth-first, so that the catalog's thread records and folders are found in one pass.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kind == Entry::Kind::Folder)
            scanFolder(i);
        checkCancelled();
    }
}

void Writer::scanFolder(size_t folderIndex) {
    const QByteArray folderPath = m_entries[folderIndex].path;
    const QString folderRelative = m_entries[folderIndex].relative;
    const int depth = m_entries[folderIndex].depth + 1;
    std::optional<std::vector<QByteArray>> names = FolderListing::names(folderPath);
    if (!names)
        failErrno(localized("Could not read the folder"), folderPath);
    // The record of an extracted volume lives beside its items but is not one of them.
    if (folderIndex == 0)
        std::erase(*names, ExtractedVolume::folderName().toUtf8());
    std::sort(names->begin(), names->end());
    for (const QByteArray& name : *names) {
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
        entry.parent = m_entries[folderIndex].id; // placeholder index, replaced by assignIDs
        entry.relative = folderRelative.isEmpty()
                             ? QString::fromUtf8(name)
                             : folderRelative + QLatin1Char('/') + QString::fromUtf8(name);
        entry.depth = depth;
        struct stat st {};
        std::optional<struct timespec> born;
        if (!lookAt(entry.path, st, born))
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
        readMetadata(entry, st, born, false);
        entry.parent = uint32_t(folderIndex); // index of the parent until ids are assigned
        m_entries[folderIndex].valence++;
        if (entry.kind == Entry::Kind::Folder)
            m_entries[folderIndex].subfolders++;
        m_entries.push_back(std::move(entry));
    }
}

void Writer::readMetadata(Entry& entry, const struct stat& st, const std::optional<struct timespec>& born,
                          bool isRoot) {
    if (m_manifest) {
        const auto it = m_manifest->items.find(ExtractedVolume::key(entry.relative));
        if (it != m_manifest->items.end())
            entry.kept = &it->second;
    }
    const ExtractedVolume::Item* kept = entry.kept;
    entry.contentModified = hfsDate(st.st_mtim);
    entry.accessed = hfsDate(st.st_atim);
    entry.attributesModified = kept ? kept->attributesModified : hfsDate(st.st_ctim);
    entry.backedUp = kept ? kept->backedUp : 0;
    if (kept) {
        entry.created = kept->created;
    } else if (isRoot && !m_manifest) {
        entry.created = m_settings.createdGMT;
    } else {
        entry.created = born ? hfsDate(*born) : entry.contentModified;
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
                QFile::encodeName(ExtractedVolume::valuesFolder(fileText(m_source))) + '/';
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
        binary::storeBE32(entry.finderInfo.data(), kSymlinkType);
        binary::storeBE32(entry.finderInfo.data() + 4, kSymlinkCreator);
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
        VolumeSpace::checkLength(fileText(value.file), value.size);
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
        VolumeSpace::checkLength(path, entry.data.size);
        // A file nobody touched since it was extracted still has its bytes on the volume.
        if (m_onDisk && kept && kept->placed &&
            ExtractedVolume::LinuxIdentity::of(st) == kept->placed->identity) {
            auto keep = [](Value& value, const ForkData& fork) {
                if (value.size == fork.logicalSize && value.size) {
                    value.fork = fork;
                    value.staysInPlace = true;
                }
            };
            keep(entry.data, kept->placed->dataFork);
            if (entry.resourceFork)
                keep(*entry.resourceFork, kept->placed->resourceFork);
        }
    } else if (entry.kind == Entry::Kind::Symlink) {
        const std::optional<QByteArray> target = SymbolicLinkTarget::read(entry.path);
        if (!target)
            failErrno(localized("Could not read the symbolic link"), entry.path);
        entry.data = inlineValue(*target);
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
    for (size_t i = 1; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        // Items that were on the volume keep their ids; a damaged record offering an impossible
        // or repeated id is ignored rather than trusted.
        if (entry.kept && entry.kept->id >= kFirstUserID && entry.kept->id < 0xF0000000u &&
            take(entry.kept->id)) {
            entry.id = entry.kept->id;
            highest = std::max(highest, entry.id);
        }
    }
    m_nextCatalogID = std::max(highest + 1, std::max(m_settings.nextCatalogID, kFirstUserID));
    for (size_t i = 1; i < m_entries.size(); ++i) {
        if (m_entries[i].id == 0) {
            if (m_nextCatalogID == 0xFFFFFFFFu)
                fail(localized("The volume holds too many items."));
            m_entries[i].id = m_nextCatalogID++;
        }
    }
    for (size_t i = 1; i < m_entries.size(); ++i)
        m_entries[i].parent = m_entries[m_entries[i].parent].id;
}

void Writer::checkNames() {
    // Two names a Mac takes for the same one (case, or composed and decomposed forms) cannot
    // share a folder.
    std::vector<size_t> order(m_entries.size() - 1);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i + 1;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (m_entries[a].parent != m_entries[b].parent)
            return m_entries[a].parent < m_entries[b].parent;
        return compareNames(m_entries[a].name, m_entries[b].name) < 0;
    });
    for (size_t i = 1; i < order.size(); ++i) {
        const Entry& a = m_entries[order[i - 1]];
        const Entry& b = m_entries[order[i]];
        if (a.parent == b.parent && compareNames(a.name, b.name) == 0)
            fail(localized("“%1” and “%2” have the same name on a Mac volume.")
                     .arg(fileText(a.path), fileText(b.path)));
    }
}

std::vector<BTreeRecord> Writer::catalogRecords() const {
    // Each item has its record under its parent and name, and a thread record under its own id.
    std::vector<std::pair<CatalogKey, std::vector<uint8_t>>> records;
    records.reserve(m_entries.size() * 2);
    for (const Entry& entry : m_entries) {
        const bool folder = entry.kind == Entry::Kind::Folder;
        CatalogItem item = entry;
        item.flags = entry.attributes.empty() ? 0 : kHasAttributes;
        if (entry.dateAdded)
            item.flags |= kHasDateAdded;
        if (folder) {
            CatalogFolder record{item, entry.valence, 0};
            if (m_settings.caseSensitive) {
                record.item.flags |= kHasFolderCount;
                record.folderCount = entry.subfolders;
            }
            records.emplace_back(CatalogKey{entry.parent, entry.name}, record.store());
        } else {
            item.flags |= kFileThreadExists;
            const CatalogFile record{item, entry.data.fork,
                                     entry.resourceFork ? entry.resourceFork->fork : ForkData{}};
            records.emplace_back(CatalogKey{entry.parent, entry.name}, record.store());
        }
        const CatalogThread thread{folder ? kFolderThreadRecord : kFileThreadRecord, entry.parent,
                                   entry.name};
        records.emplace_back(CatalogKey{entry.id, {}}, thread.store());
    }
    std::sort(records.begin(), records.end(), [&](const auto& a, const auto& b) {
        if (a.first.parentID != b.first.parentID)
            return a.first.parentID < b.first.parentID;
        return compareNames(a.first.name, b.first.name) < 0;
    });
    std::vector<BTreeRecord> sorted;
    sorted.reserve(records.size());
    for (auto& [key, data] : records)
        sorted.push_back({key.store(), std::move(data)});
    return sorted;
}

std::vector<BTreeRecord> Writer::attributeRecords() const {
    std::vector<BTreeRecord> records;
    // Entries are visited in id order so that the records come out in key order: file id, then
    // name (attributes were sorted by name when read).
    std::vector<const Entry*> byID;
    for (const Entry& entry : m_entries)
        if (!entry.attributes.empty())
            byID.push_back(&entry);
    std::sort(byID.begin(), byID.end(), [](const Entry* a, const Entry* b) { return a->id < b->id; });
    for (const Entry* entry : byID) {
        for (const auto& [name, value] : entry->attributes) {
            AttributeRecord record;
            if (isInlineAttribute(value)) {
                record.type = kAttributeInlineData;
                record.value = value.bytes;
            } else {
                record.type = kAttributeForkData;
                record.fork = value.fork;
            }
            records.push_back({AttributeKey{entry->id, 0, name}.store(), record.store()});
        }
    }
    return records;
}

// The engine sizes a volume through the same count, so a volume it sized always takes its folder.
uint64_t blocksFor(uint64_t bytes) {
    return VolumeSpace::forLength(bytes) / kBlockSize;
}

// The block that holds the alternate volume header.
uint64_t alternateHeaderBlock(uint64_t volumeSize) {
    return (volumeSize - 1024) / kBlockSize;
}

// Calls `visit(fork)` for every fork of the tree that has blocks of its own.
template <typename Entries, typename Visit> void forEachFork(Entries& entries, Visit&& visit) {
    for (auto& entry : entries) {
        if (entry.kind != Entry::Kind::Folder)
            visit(entry.data);
        if (entry.resourceFork)
            visit(*entry.resourceFork);
        for (auto& [name, value] : entry.attributes)
            if (!isInlineAttribute(value))
                visit(value);
    }
}

void Writer::keepOnlyUnsharedForks() {
    // Forks are left in place only where no other fork and none of the volume's own blocks (its
    // headers, bitmap and trees) claims any of their blocks (hard links share one fork; a damaged
    // record may claim anything), and where the bitmap on disk has all of them in use, so new
    // blocks never land on them.
    struct Claim {
        uint64_t start, end;
        Value* owner; // null for the volume's own blocks
    };
    std::vector<Claim> claims;
    const uint64_t alternate = alternateHeaderBlock(m_settings.size);
    claims.push_back({0, 1, nullptr});
    const VolumeHeader& old = m_onDisk->header;
    for (const ForkData* fork :
         {&old.allocationFile, &old.extentsFile, &old.catalogFile, &old.attributesFile, &old.startupFile})
        for (const Extent& extent : fork->extents)
            if (extent.blockCount)
                claims.push_back(
                    {extent.startBlock, uint64_t(extent.startBlock) + extent.blockCount, nullptr});
    claims.push_back({alternate, std::max(alternate + 1, m_settings.size / kBlockSize), nullptr});
    forEachFork(m_entries, [&](Value& value) {
        if (!value.staysInPlace)
            return;
        uint64_t blocks = 0;
        bool inUse = true;
        for (const Extent& extent : value.fork.extents) {
            if (!extent.blockCount)
                continue;
            blocks += extent.blockCount;
            inUse = inUse && m_onDisk->used.allUsed(extent.startBlock, extent.blockCount);
            claims.push_back({extent.startBlock, uint64_t(extent.startBlock) + extent.blockCount, &value});
        }
        if (!inUse || blocks != value.fork.totalBlocks || blocks * kBlockSize < value.size)
            value.staysInPlace = false;
    });
    std::sort(claims.begin(), claims.end(), [](const Claim& a, const Claim& b) { return a.start < b.start; });
    uint64_t endSoFar = 0;
    for (size_t i = 0; i < claims.size(); ++i) {
        const bool sharedWithEarlier = i > 0 && claims[i].start < endSoFar;
        const bool sharedWithLater = i + 1 < claims.size() && claims[i + 1].start < claims[i].end;
        if (claims[i].owner && (sharedWithEarlier || sharedWithLater))
            claims[i].owner->staysInPlace = false;
        endSoFar = std::max(endSoFar, claims[i].end);
    }
}

bool Writer::allocate() {
    m_totalBlocks = m_settings.size / kBlockSize;
    if (m_totalBlocks < 8 || m_totalBlocks > 0xFFFFFFFFull)
        fail(localized("A volume of %1 bytes is not possible.").arg(m_settings.size));
    uint64_t block = 0;
    if (m_onDisk) {
        // The bitmap stays where it is; everything new goes above what the volume uses now.
        m_allocationFile = m_onDisk->header.allocationFile;
        m_allocationBlocks = m_allocationFile.extents[0].blockCount;
        block = m_onDisk->firstFree;
    } else {
        m_allocationBlocks = uint32_t(blocksFor((m_totalBlocks + 7) / 8)); // a volume's blocks fit 32 bits
        m_allocationFile = ForkData{};
        m_allocationFile.logicalSize = uint64_t(m_allocationBlocks) * kBlockSize;
        m_allocationFile.clumpSize = kBlockSize;
        m_allocationFile.totalBlocks = m_allocationBlocks;
        m_allocationFile.extents[0] = {1, m_allocationBlocks};
        block = 1 + m_allocationBlocks;
    }
    m_firstNewBlock = uint32_t(block);

    // The trees' sizes, with room to grow for a Mac that later mounts the volume read/write. The
    // records are made again once the forks are placed: only then do they hold their extents.
    auto blocksOf = [](const BTreeBuilder::Shape& shape, const std::vector<BTreeRecord>& records) {
        const uint64_t used = BTreeBuilder(shape, records).usedNodes();
        // Within what a tree without map nodes counts, far below 32 bits of blocks.
        return uint32_t(blocksFor((used + std::max<uint64_t>(used / 8, 8)) * shape.nodeSize));
    };
    m_extentsBlocks = 8 * kExtentsShape.nodeSize / kBlockSize;
    m_catalogBlocks = blocksOf(catalogShape(), catalogRecords());
    m_attributesBlocks = blocksOf(kAttributesShape, attributeRecords());

    m_extentsStart = uint32_t(block);
    block += m_extentsBlocks;
    m_catalogStart = uint32_t(block);
    block += m_catalogBlocks;
    m_attributesStart = uint32_t(block);
    block += m_attributesBlocks;

    // One contiguous extent per fork: nothing ever needs the extents overflow file.
    forEachFork(m_entries, [&](Value& value) {
        if (value.staysInPlace)
            return;
        value.fork = ForkData{};
        value.fork.logicalSize = value.size;
        // Never more than a volume holds: longer files were refused by name when they were read.
        const uint32_t count = uint32_t(blocksFor(value.size));
        if (count) {
            value.fork.totalBlocks = count;
            value.fork.extents[0] = {uint32_t(std::min<uint64_t>(block, 0xFFFFFFFFu)), count};
        }
        block += count;
        m_bytesToWrite += value.size;
    });
    m_nextBlock = uint32_t(std::min<uint64_t>(block, 0xFFFFFFFFu));
    // The last block holds the alternate volume header.
    if (block + 1 <= m_totalBlocks)
        return true;
    if (m_onDisk)
        return false;
    fail(localized("The folder needs %1 MB but the volume holds only %2 MB.")
             .arg(((block + 1) * kBlockSize + (1 << 20) - 1) >> 20)
             .arg(m_settings.size >> 20));
}

void Writer::advance(uint64_t bytes) {
    m_bytesWritten += bytes;
    if (m_bytesToWrite)
        m_task.report(std::min(1.0, double(m_bytesWritten) / double(m_bytesToWrite)));
    checkCancelled();
}

// An image its caller forces to the disk before it replaces anything: handing the written pages
// to the disk while the copy goes on lets that wait overlap the copy instead of following it (for
// a volume of hundreds of megabytes the wait was as long as the copy). A scratch image is left to
// the system's own write-back.
void Writer::startWriteBack(int out) {
    if (!m_settings.startWriteBackEarly || m_bytesSinceWriteBack < kWriteBackStep)
        return;
    m_bytesSinceWriteBack = 0;
    ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE); // only a head start: failures show at the sync
}

// A write that takes nothing counts as a full disk there, instead of being tried forever.
void clearRange(int fd, uint64_t position, uint64_t length, const QString& image);

void writeAll(int fd, const void* data, size_t size, uint64_t position, const QString& image) {
    writeFully(fd, static_cast<const char*>(data), size, position, image);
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
        writeAll(out, value.bytes.constData(), size_t(value.bytes.size()), position, m_imagePath);
        advance(uint64_t(value.bytes.size()));
        return;
    }
    const FileDescriptor input(::open(value.file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!input.isOpen())
        failErrno(localized("Could not read"), value.file);
    const int in = input.get();
    uint64_t done = 0;
    std::vector<char> buffer;
    while (done < value.size) {
        // A hole of a sparse file stays a hole in the image, where the bytes were before (a
        // volume rewritten in place) are cleared.
        const size_t hole =
            FileHoles::holeAt(in, off_t(done), size_t(std::min<uint64_t>(kCopyChunk, value.size - done)));
        if (hole) {
            clearRange(out, position + done, hole, m_imagePath);
            done += hole;
            advance(hole);
            continue;
        }
        const size_t chunk =
            FileHoles::dataAt(in, off_t(done), size_t(std::min<uint64_t>(kCopyChunk, value.size - done)));
        loff_t inOffset = loff_t(done), outOffset = loff_t(position + done);
        ssize_t n = buffer.empty() ? ::copy_file_range(in, &inOffset, out, &outOffset, chunk, 0) : -1;
        if (n < 0 &&
            (buffer.empty() && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)))
            buffer.resize(kCopyChunk);
        if (n < 0 && !buffer.empty()) {
            n = ::pread(in, buffer.data(), chunk, off_t(done));
            if (n > 0)
                writeAll(out, buffer.data(), size_t(n), position + done, m_imagePath);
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
        m_bytesSinceWriteBack += uint64_t(n);
        startWriteBack(out);
    }
}

// Makes `length` bytes at `position` read as zeros: a hole where the file system punches one.
void clearRange(int fd, uint64_t position, uint64_t length, const QString& image) {
    if (!length ||
        ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(position), off_t(length)) == 0)
        return;
    std::vector<char> zeros(size_t(std::min<uint64_t>(kCopyChunk, length)), 0);
    for (uint64_t done = 0; done < length;) {
        const size_t n = size_t(std::min<uint64_t>(zeros.size(), length - done));
        writeAll(fd, zeros.data(), n, position + done, image);
        done += n;
    }
}

Writer::Trees Writer::trees() const {
    auto treeOf = [](const BTreeBuilder::Shape& shape, const std::vector<BTreeRecord>& records,
                     uint32_t blocks) {
        return BTreeBuilder(shape, records).build(uint32_t(uint64_t(blocks) * kBlockSize / shape.nodeSize));
    };
    return {treeOf(catalogShape(), catalogRecords(), m_catalogBlocks),
            treeOf(kExtentsShape, {}, m_extentsBlocks),
            treeOf(kAttributesShape, attributeRecords(), m_attributesBlocks)};
}

AllocationBitmap Writer::bitmap() const {
    AllocationBitmap used(m_totalBlocks, std::vector<uint8_t>(size_t(m_allocationBlocks) * kBlockSize, 0));
    used.mark(0, 1); // boot blocks and the volume header
    for (const Extent& extent : m_allocationFile.extents)
        used.mark(extent.startBlock, extent.blockCount);
    used.mark(m_firstNewBlock, m_nextBlock - m_firstNewBlock); // the trees and the forks placed now
    forEachFork(m_entries, [&](const Value& value) {
        for (const Extent& extent : value.fork.extents)
            used.mark(extent.startBlock, extent.blockCount);
    });
    const uint64_t alternate = alternateHeaderBlock(m_settings.size);
    used.mark(alternate, m_totalBlocks - std::min(alternate, m_totalBlocks));
    return used;
}

VolumeHeader Writer::header(const AllocationBitmap& used) const {
    VolumeHeader volume;
    volume.signature = m_settings.caseSensitive ? kSignatureHFSX : kSignatureHFSPlus;
    volume.version = m_settings.caseSensitive ? 5 : 4;
    volume.attributes = kVolumeUnmounted | kVolumeUnusedNodesZeroed;
    volume.lastMountedVersion = kLastMountedByMacOSX;
    volume.createDate = m_settings.createdLocal;
    volume.modifyDate = volume.checkedDate = ExtractedVolume::toGMT(QDateTime::currentDateTimeUtc());
    for (size_t i = 1; i < m_entries.size(); ++i)
        (m_entries[i].kind == Entry::Kind::Folder ? volume.folderCount : volume.fileCount)++;
    volume.blockSize = kBlockSize;
    volume.totalBlocks = uint32_t(m_totalBlocks);
    volume.freeBlocks = uint32_t(m_totalBlocks - used.usedCount());
    volume.nextAllocation = m_nextBlock;
    volume.rsrcClumpSize = volume.dataClumpSize = 65536;
    volume.nextCatalogID = m_nextCatalogID;
    volume.writeCount = m_settings.writeCount;
    volume.encodingsBitmap = 1; // Mac OS Roman
    std::copy_n(m_settings.finderInfo.constData(), volume.finderInfo.size(), volume.finderInfo.begin());
    auto fork = [](uint32_t start, uint32_t blocks, uint32_t clump) {
        ForkData f;
        f.logicalSize = uint64_t(blocks) * kBlockSize;
        f.clumpSize = clump;
        f.totalBlocks = blocks;
        f.extents[0] = {start, blocks};
        return f;
    };
    volume.allocationFile = m_allocationFile;
    volume.extentsFile = fork(m_extentsStart, m_extentsBlocks, kExtentsShape.clumpSize);
    volume.catalogFile = fork(m_catalogStart, m_catalogBlocks, kCatalogShape.clumpSize);
    volume.attributesFile = fork(m_attributesStart, m_attributesBlocks, kAttributesShape.clumpSize);
    return volume;
}

void Writer::writeTreesAndForks(int out, uint64_t offset, const Trees& trees) {
    writeAll(out, trees.extents.data(), trees.extents.size(), offset + uint64_t(m_extentsStart) * kBlockSize,
             m_imagePath);
    writeAll(out, trees.catalog.data(), trees.catalog.size(), offset + uint64_t(m_catalogStart) * kBlockSize,
             m_imagePath);
    writeAll(out, trees.attributes.data(), trees.attributes.size(),
             offset + uint64_t(m_attributesStart) * kBlockSize, m_imagePath);
    forEachFork(m_entries, [&](const Value& value) {
        if (!value.staysInPlace && value.size)
            copyValue(out, offset, value, value.fork.extents[0].startBlock);
    });
}

void writeHeaders(int out, uint64_t offset, uint64_t volumeSize, const VolumeHeader& volume,
                  const QString& image) {
    uint8_t bytes[kHeaderSize];
    volume.store(bytes);
    writeAll(out, bytes, kHeaderSize, offset + volumeSize - 1024, image);
    writeAll(out, bytes, kHeaderSize, offset + kHeaderOffset, image);
}

void Writer::writeVolume(const QString& imageFile, uint64_t offset) {
    const Trees built = trees();
    const AllocationBitmap used = bitmap();

    const FileDescriptor out = openImageOutput(imageFile);
    struct stat st {};
    if (::fstat(out.get(), &st) != 0)
        failErrno(localized("Could not read"), QFile::encodeName(imageFile));
    if (uint64_t(st.st_size) < offset + m_settings.size &&
        ::ftruncate(out.get(), off_t(offset + m_settings.size)) != 0)
        failErrno(localized("Could not enlarge"), QFile::encodeName(imageFile));
    // Free space reads as zeros (it compresses to nothing): drop whatever the range held before.
    clearRange(out.get(), offset, m_settings.size, imageFile);
    checkCancelled();
    writeAll(out.get(), used.bytes().data(), used.bytes().size(), offset + uint64_t(kBlockSize), imageFile);
    writeTreesAndForks(out.get(), offset, built);
    // The volume header goes last, so an interrupted write never looks like a finished volume.
    writeHeaders(out.get(), offset, m_settings.size, header(used), imageFile);
    m_task.report(1.0);
}

// Copy-on-write: until the new header is on the disk, the image holds the old volume whole (its
// bitmap only gains blocks, which leak), and from then on the new one, so a kill or a power loss
// at any moment leaves one of the two.
void Writer::writeInPlace(const QString& imageFile, uint64_t offset) {
    const Trees built = trees();
    const AllocationBitmap used = bitmap();
    AllocationBitmap both = m_onDisk->used;
    both.add(used);
    const uint64_t bitmapAt = offset + uint64_t(m_allocationFile.extents[0].startBlock) * kBlockSize;
    const uint64_t newAt = offset + uint64_t(m_firstNewBlock) * kBlockSize;
    const uint64_t newLength = uint64_t(m_nextBlock - m_firstNewBlock) * kBlockSize;

    // Each write is on the disk when it returns, in the order of the steps below, and nothing
    // else: a sync of the whole file would also wait for bytes this write-back keeps as they lie
    // (a volume just created is still on its way to the disk), which are no more at risk now
    // than before it.
    const FileDescriptor out(::open(QFile::encodeName(imageFile).constData(), O_RDWR | O_DSYNC | O_CLOEXEC));
    if (!out.isOpen())
        failErrno(localized("Could not open"), QFile::encodeName(imageFile));
    // 1. The new trees and forks into blocks the old volume leaves free, which its bitmap then
    //    marks too. Stopped or failed here, the old bitmap goes back and the new blocks are
    //    emptied again: the image is as it was.
    try {
        clearRange(out.get(), newAt, newLength, imageFile); // the ends of the last blocks read as zeros
        writeTreesAndForks(out.get(), offset, built);
        writeAll(out.get(), both.bytes().data(), both.bytes().size(), bitmapAt, imageFile);
    } catch (...) {
        try {
            writeAll(out.get(), m_onDisk->used.bytes().data(), m_onDisk->used.bytes().size(), bitmapAt,
                     imageFile);
            clearRange(out.get(), newAt, newLength, imageFile);
            ::fdatasync(out.get());
        } catch (const HFSPlusError&) {
            // The first failure is the one to report; the old volume is whole regardless.
        }
        throw;
    }
    // 2. The commit: the alternate header, then the primary one.
    writeHeaders(out.get(), offset, m_settings.size, header(used), imageFile);
    // 3. The exact bitmap, and what only the old volume used (its trees, changed files' old
    //    bytes) emptied, so that free space reads as zeros as after a full rewrite.
    writeAll(out.get(), used.bytes().data(), used.bytes().size(), bitmapAt, imageFile);
    for (uint64_t block = 0; block < m_totalBlocks;) {
        if (!m_onDisk->used.isUsed(block) || used.isUsed(block)) {
            ++block;
            continue;
        }
        uint64_t end = block + 1;
        while (end < m_totalBlocks && m_onDisk->used.isUsed(end) && !used.isUsed(end))
            ++end;
        clearRange(out.get(), offset + block * kBlockSize, (end - block) * kBlockSize, imageFile);
        block = end;
    }
    m_task.report(1.0);
}

void Writer::readSource(const QString& imageFile) {
    m_imagePath = imageFile;
    scan();
    assignIDs();
    checkNames();
}

void Writer::run(const QString& imageFile, uint64_t offset) {
    readSource(imageFile);
    allocate();
    checkCancelled();
    writeVolume(imageFile, offset);
}

bool Writer::runInPlace(const QString& imageFile, uint64_t offset) {
    readSource(imageFile);
    keepOnlyUnsharedForks();
    if (!allocate())
        return false;
    checkCancelled();
    writeInPlace(imageFile, offset);
    return true;
}

QByteArray randomFinderInfo() {
    // Words 6 and 7 hold the volume's 64-bit identifier, which a Mac uses to tell volumes apart.
    QByteArray info(32, '\0');
    const quint64 id = QRandomGenerator::global()->generate64();
    binary::storeBE64(info.data() + 24, id);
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
    settings.startWriteBackEarly = options.startWriteBackEarly;
    Writer(QFile::encodeName(sourceFolder), settings, nullptr, task).run(imageFile, offset);
}

namespace {

std::shared_ptr<const ExtractedVolume> loadManifest(const QString& extractedFolder) {
    std::shared_ptr<const ExtractedVolume> manifest = ExtractedVolume::load(extractedFolder);
    if (!manifest)
        fail(localized("“%1” holds no extracted volume.").arg(extractedFolder));
    return manifest;
}

// What a write-back keeps of the volume: its name, size, creation date and identity; its write
// count goes up by one.
Settings writeBackSettings(const ExtractedVolume& manifest) {
    Settings settings;
    settings.name = volumeName(manifest.volume.name);
    settings.size = manifest.volume.size;
    settings.createdLocal = manifest.volume.created;
    settings.caseSensitive = manifest.volume.caseSensitive;
    settings.finderInfo =
        manifest.volume.finderInfo.size() == 32 ? manifest.volume.finderInfo : randomFinderInfo();
    settings.nextCatalogID = manifest.volume.nextCatalogID;
    settings.writeCount = manifest.volume.writeCount + 1;
    settings.startWriteBackEarly = true; // a write-back always replaces the image it came from
    return settings;
}

bool readFully(int fd, void* buffer, size_t size, uint64_t position) {
    char* p = static_cast<char*>(buffer);
    while (size) {
        const ssize_t n = ::pread(fd, p, size, off_t(position));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
        position += uint64_t(n);
    }
    return true;
}

// The volume the image holds now, when it is still the one that was extracted (same write count,
// creation date, identity and bitmap location) and one this writer can change in place: not
// journaled, 4 KiB blocks, its bitmap in one extent. Absent otherwise.
std::optional<OnDiskVolume> volumeOnDisk(const QString& imageFile, uint64_t offset,
                                         const ExtractedVolume::Volume& recorded) {
    if (!recorded.allocationFile || recorded.blockSize != kBlockSize || recorded.size % kBlockSize)
        return std::nullopt;
    const FileDescriptor in(::open(QFile::encodeName(imageFile).constData(), O_RDONLY | O_CLOEXEC));
    uint8_t bytes[kHeaderSize];
    if (!in.isOpen() || !readFully(in.get(), bytes, kHeaderSize, offset + kHeaderOffset))
        return std::nullopt;
    OnDiskVolume volume;
    volume.header = VolumeHeader::parse(bytes);
    const VolumeHeader& header = volume.header;
    const ForkData& bitmapFork = header.allocationFile;
    const uint64_t totalBlocks = recorded.size / kBlockSize;
    const uint64_t alternate = alternateHeaderBlock(recorded.size);
    const bool sameVolume =
        header.signature == (recorded.caseSensitive ? kSignatureHFSX : kSignatureHFSPlus) &&
        header.blockSize == kBlockSize && header.totalBlocks == totalBlocks &&
        header.writeCount == recorded.writeCount && header.createDate == recorded.created &&
        QByteArray(reinterpret_cast<const char*>(header.finderInfo.data()), 32) == recorded.finderInfo &&
        bitmapFork == *recorded.allocationFile && !(header.attributes & kVolumeJournaled);
    const Extent bitmapExtent = bitmapFork.extents[0];
    if (!sameVolume || bitmapExtent.startBlock == 0 || bitmapExtent.blockCount != bitmapFork.totalBlocks ||
        uint64_t(bitmapExtent.startBlock) + bitmapExtent.blockCount > alternate ||
        uint64_t(bitmapExtent.blockCount) * kBlockSize * 8 < totalBlocks)
        return std::nullopt;
    std::vector<uint8_t> bits(size_t(bitmapExtent.blockCount) * kBlockSize);
    if (!readFully(in.get(), bits.data(), bits.size(),
                   offset + uint64_t(bitmapExtent.startBlock) * kBlockSize))
        return std::nullopt;
    volume.used = AllocationBitmap(totalBlocks, std::move(bits));
    // New blocks go above everything in use, and above the old volume's own files should its
    // bitmap have left any of them out: the old volume must stay whole until the commit.
    uint64_t firstFree = std::max<uint64_t>(volume.used.endOfUse(alternate), 1);
    for (const ForkData* fork : {&header.allocationFile, &header.extentsFile, &header.catalogFile,
                                 &header.attributesFile, &header.startupFile})
        for (const Extent& extent : fork->extents)
            if (extent.blockCount)
                firstFree = std::max(firstFree, uint64_t(extent.startBlock) + extent.blockCount);
    if (firstFree > alternate)
        return std::nullopt;
    volume.firstFree = uint32_t(firstFree);
    return volume;
}

} // namespace

void VolumeWriter::writeBack(const QString& extractedFolder, const QString& imageFile, uint64_t offset,
                             const Progress& task) {
    std::shared_ptr<const ExtractedVolume> manifest = loadManifest(extractedFolder);
    const Settings settings = writeBackSettings(*manifest);
    Writer(QFile::encodeName(extractedFolder), settings, std::move(manifest), task).run(imageFile, offset);
}

bool VolumeWriter::writeBackInPlace(const QString& extractedFolder, const QString& imageFile, uint64_t offset,
                                    const Progress& task) {
    std::shared_ptr<const ExtractedVolume> manifest = loadManifest(extractedFolder);
    const std::optional<OnDiskVolume> onDisk = volumeOnDisk(imageFile, offset, manifest->volume);
    if (!onDisk)
        return false;
    const Settings settings = writeBackSettings(*manifest);
    return Writer(QFile::encodeName(extractedFolder), settings, std::move(manifest), task, &*onDisk)
        .runInPlace(imageFile, offset);
}

} // namespace vantle::platform::hfsplus
