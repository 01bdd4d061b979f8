#include "Platform/HFSPlus/VolumeReader.h"

#include "Platform/ExtendedAttributes.h"
#include "Platform/HFSPlus/CompressedFile.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusNames.h"
#include "Platform/Localization.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vantle::platform::hfsplus {

using namespace format;

namespace {

constexpr int kMaxDepth = 256;
constexpr uint64_t kMaxAttributeSize = uint64_t(64) << 20;
constexpr uint64_t kMaxSymlinkTarget = 4096;
constexpr size_t kCopyChunk = size_t(8) << 20;

[[noreturn]] void damaged(const QString& what) {
    throw HFSPlusError(localized("The volume is damaged: %1.").arg(what));
}

[[noreturn]] void failErrno(const QString& what, const QString& path) {
    throw HFSPlusError(
        localized("%1 “%2”: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))));
}

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            if (fd >= 0)
                ::close(fd);
            fd = std::exchange(o.fd, -1);
        }
        return *this;
    }
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

struct ExtentRun {
    uint64_t startBlock;
    uint64_t blockCount;
};

} // namespace

struct VolumeReader::State {
    Fd image;
    QString imagePath;
    uint64_t base = 0; // byte offset of the volume in the file
    uint64_t totalBlocks = 0;
    VolumeInfo info;
    std::vector<VolumeItem> items;
    // Extents overflow: (file id, fork type) → (first file block, extents) in key order.
    std::map<std::pair<uint32_t, uint8_t>, std::map<uint32_t, std::array<Extent, 8>>> overflow;
    // Attributes: file id → records (name, record bytes) in key order.
    std::map<uint32_t, std::vector<std::pair<std::u16string, std::vector<uint8_t>>>> attributeRecords;

    void readAt(uint64_t position, void* buffer, size_t size) const {
        char* p = static_cast<char*>(buffer);
        while (size) {
            const ssize_t n = ::pread(image.fd, p, size, off_t(position));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failErrno(localized("Could not read"), imagePath);
            if (n == 0)
                damaged(localized("it ends before its last block"));
            p += n;
            size -= size_t(n);
            position += uint64_t(n);
        }
    }

    // The extents of a fork in order, overflow records included, checked against the volume.
    std::vector<ExtentRun> extentsOf(const ForkData& fork, uint32_t fileID, uint8_t forkType) const {
        std::vector<ExtentRun> runs;
        uint64_t blocks = 0;
        auto add = [&](const Extent& e) {
            if (e.blockCount == 0)
                return false;
            if (uint64_t(e.startBlock) + e.blockCount > totalBlocks)
                damaged(localized("an extent of item %1 lies outside the volume").arg(fileID));
            runs.push_back({e.startBlock, e.blockCount});
            blocks += e.blockCount;
            return true;
        };
        for (const Extent& e : fork.extents)
            if (!add(e))
                break;
        if (blocks < fork.totalBlocks) {
            const auto it = overflow.find({fileID, forkType});
            if (it != overflow.end()) {
                for (const auto& [firstBlock, extents] : it->second) {
                    if (firstBlock != blocks)
                        damaged(localized("the extents of item %1 do not follow each other").arg(fileID));
                    for (const Extent& e : extents)
                        if (!add(e))
                            break;
                    if (blocks >= fork.totalBlocks)
                        break;
                }
            }
        }
        const uint64_t needed = fork.logicalSize / info.blockSize + (fork.logicalSize % info.blockSize != 0);
        if (blocks < needed)
            damaged(localized("item %1 is larger than its extents").arg(fileID));
        return runs;
    }

    // Calls `sink(data, size)` with a fork's bytes in order.
    template <typename Sink>
    void readFork(const ForkData& fork, uint32_t fileID, uint8_t forkType, Sink&& sink) const {
        std::vector<char> buffer;
        uint64_t remaining = fork.logicalSize;
        for (const ExtentRun& run : extentsOf(fork, fileID, forkType)) {
            uint64_t position = base + run.startBlock * info.blockSize;
            uint64_t length = std::min<uint64_t>(remaining, run.blockCount * info.blockSize);
            while (length) {
                const size_t chunk = size_t(std::min<uint64_t>(length, kCopyChunk));
                buffer.resize(chunk);
                readAt(position, buffer.data(), chunk);
                sink(buffer.data(), chunk);
                position += chunk;
                length -= chunk;
                remaining -= chunk;
            }
            if (!remaining)
                break;
        }
    }

    std::vector<uint8_t> readSmallFork(const ForkData& fork, uint32_t fileID, uint8_t forkType,
                                       uint64_t limit) const {
        if (fork.logicalSize > limit)
            damaged(localized("item %1 is larger than expected").arg(fileID));
        std::vector<uint8_t> bytes;
        bytes.reserve(size_t(fork.logicalSize));
        readFork(fork, fileID, forkType,
                 [&](const char* p, size_t n) { bytes.insert(bytes.end(), p, p + n); });
        return bytes;
    }

    // `size` bytes of a fork from `offset`, checked against its logical size.
    QByteArray readRange(const ForkData& fork, uint32_t fileID, uint8_t forkType, uint64_t offset,
                         uint32_t size) const {
        if (offset > fork.logicalSize || size > fork.logicalSize - offset)
            damaged(localized("a read of item %1 goes past its end").arg(fileID));
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        char* out = bytes.data();
        uint64_t skip = offset;
        for (const ExtentRun& run : extentsOf(fork, fileID, forkType)) {
            const uint64_t length = run.blockCount * info.blockSize;
            if (skip >= length) {
                skip -= length;
                continue;
            }
            const size_t n = size_t(std::min<uint64_t>(size, length - skip));
            readAt(base + run.startBlock * info.blockSize + skip, out, n);
            out += n;
            size -= uint32_t(n);
            skip = 0;
            if (!size)
                break;
        }
        return bytes;
    }

    // Walks the leaf records of a B-tree file in key order.
    template <typename Visitor>
    void forEachLeafRecord(const ForkData& fork, uint32_t fileID, const QString& treeName,
                           Visitor&& visit) const {
        if (fork.logicalSize == 0)
            return;
        const std::vector<ExtentRun> runs = extentsOf(fork, fileID, 0);
        auto readBytes = [&](uint64_t position, uint8_t* out, size_t size) {
            // Map a position in the B-tree file onto the volume through its extents.
            while (size) {
                uint64_t skip = position;
                const ExtentRun* found = nullptr;
                for (const ExtentRun& run : runs) {
                    if (skip < run.blockCount * info.blockSize) {
                        found = &run;
                        break;
                    }
                    skip -= run.blockCount * info.blockSize;
                }
                if (!found)
                    damaged(localized("the %1 B-tree is shorter than its nodes").arg(treeName));
                const size_t n = size_t(std::min<uint64_t>(size, found->blockCount * info.blockSize - skip));
                readAt(base + found->startBlock * info.blockSize + skip, out, n);
                out += n;
                size -= n;
                position += n;
            }
        };
        uint8_t head[kNodeDescriptorSize + 106];
        readBytes(0, head, sizeof head);
        if (int8_t(head[8]) != kHeaderNode)
            damaged(localized("the %1 B-tree has no header node").arg(treeName));
        const uint8_t* h = head + kNodeDescriptorSize;
        const uint32_t firstLeaf = get32(h + 10);
        const uint32_t nodeSize = get16(h + 18);
        const uint32_t totalNodes = get32(h + 22);
        if (nodeSize < 512 || nodeSize > 32768 || (nodeSize & (nodeSize - 1)))
            damaged(localized("the %1 B-tree's node size is impossible").arg(treeName));
        if (uint64_t(totalNodes) * nodeSize > fork.logicalSize)
            damaged(localized("the %1 B-tree counts more nodes than it holds").arg(treeName));
        if (get16(h) == 0) // tree depth 0: an empty tree
            return;
        std::vector<uint8_t> node(nodeSize);
        uint32_t current = firstLeaf;
        std::vector<bool> visited(totalNodes, false);
        while (current != 0) {
            // A node met twice can only mean a loop.
            if (current >= totalNodes || visited[current])
                damaged(localized("the %1 B-tree's leaf chain is broken").arg(treeName));
            visited[current] = true;
            readBytes(uint64_t(current) * nodeSize, node.data(), nodeSize);
            const uint8_t* p = node.data();
            if (int8_t(p[8]) != kLeafNode)
                damaged(localized("node %1 of the %2 B-tree is not a leaf").arg(current).arg(treeName));
            const uint32_t count = get16(p + 10);
            if (kNodeDescriptorSize + 2 * (count + 1) > nodeSize)
                damaged(
                    localized("node %1 of the %2 B-tree holds too many records").arg(current).arg(treeName));
            const uint32_t tableStart = nodeSize - 2 * (count + 1);
            for (uint32_t r = 0; r < count; ++r) {
                const uint32_t start = get16(p + nodeSize - 2 * (r + 1));
                const uint32_t end = get16(p + nodeSize - 2 * (r + 2));
                if (start < kNodeDescriptorSize || end < start || end > tableStart)
                    damaged(localized("a record of node %1 of the %2 B-tree lies outside it")
                                .arg(current)
                                .arg(treeName));
                const uint32_t keyLength = end - start >= 2 ? get16(p + start) : 0xFFFF;
                if (2 + keyLength > end - start)
                    damaged(localized("a key of node %1 of the %2 B-tree is too long")
                                .arg(current)
                                .arg(treeName));
                const uint32_t dataStart = (2 + keyLength + 1) & ~1u;
                const uint32_t dataLength = end - start > dataStart ? end - start - dataStart : 0;
                visit(p + start, 2 + keyLength, p + start + dataStart, dataLength);
            }
            current = get32(p);
        }
    }

    void open(uint64_t offset);
    void checkJournal(const uint8_t* header);
    void readExtents(const ForkData& fork);
    void readCatalog(const ForkData& fork);
    void readAttributes(const ForkData& fork);
};

void VolumeReader::State::open(uint64_t offset) {
    image.fd = ::open(QFile::encodeName(imagePath).constData(), O_RDONLY | O_CLOEXEC);
    if (image.fd < 0)
        failErrno(localized("Could not open"), imagePath);
    struct stat st {};
    if (::fstat(image.fd, &st) != 0)
        failErrno(localized("Could not read"), imagePath);
    const uint64_t fileSize = uint64_t(st.st_size);
    if (offset > fileSize || fileSize - offset < kHeaderOffset + kHeaderSize)
        throw HFSPlusError(localized("“%1” is too short to hold a volume.").arg(imagePath));
    base = offset;
    uint8_t header[kHeaderSize];
    readAt(base + kHeaderOffset, header, kHeaderSize);
    if (get16(header) == kSignatureHFS && get16(header + 0x7C) == kSignatureHFSPlus) {
        // A classic HFS wrapper around an HFS+ volume: the inner volume starts at its embedded extent.
        const uint32_t wrapperBlockSize = get32(header + 0x14);
        const uint64_t first =
            uint64_t(get16(header + 0x1C)) * 512 + uint64_t(get16(header + 0x7E)) * wrapperBlockSize;
        if (wrapperBlockSize == 0 || wrapperBlockSize % 512 ||
            offset + first + kHeaderOffset + kHeaderSize > fileSize)
            damaged(localized("its HFS wrapper points outside the file"));
        base = offset + first;
        readAt(base + kHeaderOffset, header, kHeaderSize);
    }
    const uint16_t signature = get16(header + header::signature);
    const uint16_t version = get16(header + header::version);
    if (!((signature == kSignatureHFSPlus && version == 4) || (signature == kSignatureHFSX && version == 5)))
        throw HFSPlusError(localized("“%1” holds no HFS+ volume at offset %2.").arg(imagePath).arg(offset));
    info.blockSize = get32(header + header::blockSize);
    totalBlocks = get32(header + header::totalBlocks);
    if (info.blockSize < 512 || info.blockSize > (1u << 26) || (info.blockSize & (info.blockSize - 1)))
        damaged(localized("its block size is impossible"));
    if (totalBlocks == 0)
        damaged(localized("it has no blocks"));
    info.size = totalBlocks * info.blockSize;
    if (info.size > fileSize - base)
        throw HFSPlusError(localized("The volume in “%1” is truncated: it needs %2 bytes, the file holds %3.")
                               .arg(imagePath)
                               .arg(info.size)
                               .arg(fileSize - base));
    info.caseSensitive = signature == kSignatureHFSX;
    info.created = get32(header + header::createDate);
    info.nextCatalogID = get32(header + header::nextCatalogID);
    info.writeCount = get32(header + header::writeCount);
    info.fileCount = get32(header + header::fileCount);
    info.folderCount = get32(header + header::folderCount);
    info.finderInfo = QByteArray(reinterpret_cast<const char*>(header + header::finderInfo), 32);
    if (get32(header + header::attributes) & kVolumeJournaled)
        checkJournal(header);
    readExtents(ForkData::parse(header + header::extentsFile));
    readCatalog(ForkData::parse(header + header::catalogFile));
    readAttributes(ForkData::parse(header + header::attributesFile));
}

void VolumeReader::State::checkJournal(const uint8_t* header) {
    const uint64_t infoBlock = get32(header + header::journalInfoBlock);
    if (infoBlock >= totalBlocks)
        damaged(localized("its journal information lies outside the volume"));
    uint8_t jib[52];
    readAt(base + infoBlock * info.blockSize, jib, sizeof jib);
    const uint32_t flags = get32(jib);
    if (flags & 0x4) // the journal was never used
        return;
    if (!(flags & 0x1))
        throw HFSPlusError(
            localized("The volume keeps its journal on another disk and cannot be read safely."));
    const uint64_t journalOffset = get64(jib + 36);
    if (journalOffset >= info.size || info.size - journalOffset < 512)
        damaged(localized("its journal lies outside the volume"));
    uint8_t jh[24];
    readAt(base + journalOffset, jh, sizeof jh);
    // The journal header is written in the byte order of the Mac that wrote it.
    const uint32_t magic = get32(jh);
    uint64_t start = 0, end = 0;
    if (magic == 0x4A4E4C78) {
        start = get64(jh + 8);
        end = get64(jh + 16);
    } else if (magic == 0x784C4E4A) {
        auto little = [&](int at) {
            uint64_t v = 0;
            for (int i = 7; i >= 0; --i)
                v = v << 8 | jh[at + i];
            return v;
        };
        start = little(8);
        end = little(16);
    } else {
        damaged(localized("its journal header is unreadable"));
    }
    if (start != end)
        throw HFSPlusError(
            localized("The volume was not cleanly unmounted: its journal must be replayed on a Mac "
                      "(mount it there once) before it can be read."));
}

void VolumeReader::State::readExtents(const ForkData& fork) {
    // The extents file cannot have overflow extents of its own.
    forEachLeafRecord(fork, kExtentsFileID, QStringLiteral("extents"),
                      [&](const uint8_t* key, uint32_t keyLength, const uint8_t* data, uint32_t dataLength) {
                          if (keyLength < 12 || dataLength < 64)
                              damaged(localized("an extents record is too short"));
                          std::array<Extent, 8> extents;
                          for (int i = 0; i < 8; ++i)
                              extents[size_t(i)] = {get32(data + 8 * i), get32(data + 8 * i + 4)};
                          overflow[{get32(key + 4), key[2]}][get32(key + 8)] = extents;
                      });
}

void VolumeReader::State::readCatalog(const ForkData& fork) {
    std::map<uint32_t, VolumeItem> byID;
    std::multimap<uint32_t, uint32_t> children;
    bool rootSeen = false;
    VolumeItem root;
    forEachLeafRecord(
        fork, kCatalogFileID, QStringLiteral("catalog"),
        [&](const uint8_t* key, uint32_t keyLength, const uint8_t* data, uint32_t dataLength) {
            if (keyLength < 8 || dataLength < 2)
                damaged(localized("a catalog record is too short"));
            const uint32_t nameLength = get16(key + 6);
            if (nameLength > 255 || 8 + 2 * nameLength > keyLength)
                damaged(localized("a catalog name is too long"));
            const int16_t type = int16_t(get16(data));
            if (type != kFolderRecord && type != kFileRecord)
                return; // threads: the keys of the items say the same
            if (dataLength < (type == kFolderRecord ? kFolderRecordSize : kFileRecordSize))
                damaged(localized("a catalog record is too short"));
            VolumeItem item;
            item.kind = type == kFolderRecord ? VolumeItem::Kind::Folder : VolumeItem::Kind::File;
            item.parentID = get32(key + 2);
            item.name.resize(nameLength);
            for (uint32_t i = 0; i < nameLength; ++i)
                item.name[i] = get16(key + 8 + 2 * i);
            item.flags = get16(data + 2);
            item.id = get32(data + 8);
            item.forkOwner = item.id;
            item.created = get32(data + 12);
            item.contentModified = get32(data + 16);
            item.attributesModified = get32(data + 20);
            item.accessed = get32(data + 24);
            item.backedUp = get32(data + 28);
            item.owner = get32(data + 32);
            item.group = get32(data + 36);
            item.adminFlags = data[40];
            item.ownerFlags = data[41];
            item.mode = get16(data + 42);
            item.special = get32(data + 44);
            item.finderInfo = QByteArray(reinterpret_cast<const char*>(data + 48), 32);
            if (item.flags & kHasDateAdded)
                item.dateAdded = get32(data + 48 + kFinderInfoDateAdded);
            for (int at : {kFinderInfoDocumentID, kFinderInfoDateAdded, kFinderInfoWriteGeneration})
                item.finderInfo.replace(at, 4, QByteArray(4, '\0'));
            item.textEncoding = get32(data + 80);
            if (type == kFileRecord) {
                item.dataFork = ForkData::parse(data + 88);
                item.resourceFork = ForkData::parse(data + 168);
                if ((item.mode & S_IFMT) == S_IFLNK)
                    item.kind = VolumeItem::Kind::Symlink;
            }
            if (item.id == kRootFolderID) {
                if (rootSeen || item.kind != VolumeItem::Kind::Folder)
                    damaged(localized("it has two root folders"));
                rootSeen = true;
                root = item;
                return;
            }
            if (item.id < kFirstUserID && item.id != kRootFolderID)
                return;
            if (!byID.emplace(item.id, item).second)
                damaged(localized("catalog id %1 is used twice").arg(item.id));
            children.emplace(item.parentID, item.id);
        });
    if (!rootSeen)
        damaged(localized("it has no root folder"));
    info.name = QString::fromUtf8(HFSPlusNames::toPosix(root.name));

    // Items of the Mac's own bookkeeping at the root, which a Mac never shows.
    const std::u16string privateData = std::u16string(4, u'\0') + u"HFS+ Private Data";
    const std::vector<std::u16string> hidden = {privateData, u".HFS+ Private Directory Data\r", u".journal",
                                                u".journal_info_block"};
    // Hard links name their file in the private folder by its "iNode" number.
    std::map<uint32_t, const VolumeItem*> hardLinkTargets;
    for (auto [it, end] = children.equal_range(kRootFolderID); it != end; ++it) {
        const VolumeItem& folder = byID.at(it->second);
        if (folder.name != privateData)
            continue;
        for (auto [c, cend] = children.equal_range(folder.id); c != cend; ++c) {
            const VolumeItem& node = byID.at(c->second);
            const QByteArray name = HFSPlusNames::toPosix(node.name);
            bool ok = false;
            if (name.startsWith("iNode")) {
                const uint32_t number = name.mid(5).toUInt(&ok);
                if (ok)
                    hardLinkTargets[number] = &node;
            }
        }
    }

    items.push_back(root);
    struct Pending {
        uint32_t id;
        QByteArray path;
        int depth;
    };
    std::vector<Pending> stack{{kRootFolderID, QByteArray(), 0}};
    while (!stack.empty()) {
        const Pending folder = stack.back();
        stack.pop_back();
        if (folder.depth > kMaxDepth)
            damaged(localized("its folders nest too deep"));
        std::vector<Pending> subfolders;
        for (auto [it, end] = children.equal_range(folder.id); it != end; ++it) {
            VolumeItem item = byID.at(it->second);
            if (folder.id == kRootFolderID &&
                std::find(hidden.begin(), hidden.end(), item.name) != hidden.end())
                continue;
            const QByteArray name = HFSPlusNames::toPosix(item.name);
            item.path = folder.path.isEmpty() ? name : folder.path + '/' + name;
            const auto* finder = reinterpret_cast<const uint8_t*>(item.finderInfo.constData());
            if (item.kind == VolumeItem::Kind::File && get32(finder) == kHardLinkType &&
                get32(finder + 4) == kHardLinkCreator) {
                // A hard link shares the forks and metadata of its file in the private folder;
                // one whose file is missing reads as the plain file it is stored as.
                const auto target = hardLinkTargets.find(item.special);
                const VolumeItem& file = target == hardLinkTargets.end() ? item : *target->second;
                item.dataFork = file.dataFork;
                item.resourceFork = file.resourceFork;
                item.forkOwner = file.id;
                item.finderInfo = file.finderInfo;
                item.mode = file.mode;
                item.owner = file.owner;
                item.group = file.group;
                item.ownerFlags = file.ownerFlags;
                item.flags = file.flags;
                item.kind =
                    (file.mode & S_IFMT) == S_IFLNK ? VolumeItem::Kind::Symlink : VolumeItem::Kind::File;
            }
            if (item.kind == VolumeItem::Kind::Folder)
                subfolders.push_back({item.id, item.path, folder.depth + 1});
            items.push_back(std::move(item));
        }
        stack.insert(stack.end(), subfolders.rbegin(), subfolders.rend());
    }
}

void VolumeReader::State::readAttributes(const ForkData& fork) {
    forEachLeafRecord(fork, kAttributesFileID, QStringLiteral("attributes"),
                      [&](const uint8_t* key, uint32_t keyLength, const uint8_t* data, uint32_t dataLength) {
                          if (keyLength < 14)
                              damaged(localized("an attribute key is too short"));
                          const uint32_t nameLength = get16(key + 12);
                          if (nameLength > 127 || 14 + 2 * nameLength > keyLength)
                              damaged(localized("an attribute name is too long"));
                          std::u16string name(nameLength, u'\0');
                          for (uint32_t i = 0; i < nameLength; ++i)
                              name[i] = get16(key + 14 + 2 * i);
                          std::vector<uint8_t> record(data, data + dataLength);
                          // The key's start block tells the extents records of a large value apart.
                          record.insert(record.begin(), key + 8, key + 12);
                          attributeRecords[get32(key + 4)].emplace_back(std::move(name), std::move(record));
                      });
}

namespace {

const QString kDecmpfs = QStringLiteral("com.apple.decmpfs");

// The compression attribute of a file a Mac stores compressed, when this reader can decompress it.
std::optional<QByteArray> supportedCompression(const VolumeReader& reader, const VolumeItem& item) {
    if (item.kind != VolumeItem::Kind::File || !(item.ownerFlags & CompressedFile::kCompressedFlag))
        return std::nullopt;
    for (const auto& [name, value] : reader.attributes(item)) {
        if (name != kDecmpfs)
            continue;
        const auto header = CompressedFile::header(value);
        if (header && CompressedFile::isSupported(header->type))
            return value;
    }
    return std::nullopt;
}

} // namespace

VolumeReader::VolumeReader(const QString& imageFile, uint64_t offset) : state(std::make_unique<State>()) {
    state->imagePath = imageFile;
    state->open(offset);
}

VolumeReader::~VolumeReader() = default;

const VolumeInfo& VolumeReader::volume() const {
    return state->info;
}
const std::vector<VolumeItem>& VolumeReader::items() const {
    return state->items;
}

QByteArray VolumeReader::read(const VolumeItem& item, bool resourceFork, uint64_t limit) const {
    if (const auto compression = resourceFork ? std::nullopt : supportedCompression(*this, item)) {
        if (CompressedFile::header(*compression)->size > limit)
            damaged(localized("item %1 is larger than expected").arg(item.id));
        QByteArray contents;
        CompressedFile::decode(
            *compression, item.resourceFork.logicalSize,
            [&](uint64_t offset, uint32_t size) {
                return state->readRange(item.resourceFork, item.forkOwner, 0xFF, offset, size);
            },
            [&](const char* data, size_t size) { contents.append(data, qsizetype(size)); });
        return contents;
    }
    const std::vector<uint8_t> bytes = state->readSmallFork(resourceFork ? item.resourceFork : item.dataFork,
                                                            item.forkOwner, resourceFork ? 0xFF : 0, limit);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::vector<std::pair<QString, QByteArray>> VolumeReader::attributes(const VolumeItem& item) const {
    std::vector<std::pair<QString, QByteArray>> result;
    const auto it = state->attributeRecords.find(item.forkOwner);
    if (it == state->attributeRecords.end())
        return result;
    const auto& records = it->second;
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& [name, record] = records[i];
        if (record.size() < 8)
            damaged(localized("an attribute record is too short"));
        const uint8_t* data = record.data() + 4;
        const size_t length = record.size() - 4;
        const uint32_t type = get32(data);
        QByteArray value;
        if (type == kAttributeInlineData) {
            if (length < 16 || get32(data + 12) > length - 16)
                damaged(localized("an attribute value is longer than its record"));
            value = QByteArray(reinterpret_cast<const char*>(data + 16), qsizetype(get32(data + 12)));
        } else if (type == kAttributeForkData) {
            if (length < 8 + kForkDataSize)
                damaged(localized("an attribute record is too short"));
            ForkData fork = ForkData::parse(data + 8);
            if (fork.logicalSize > kMaxAttributeSize)
                damaged(localized("an attribute value is implausibly large"));
            // Further extents follow as records of the same name keyed by their first block.
            std::vector<Extent> extents(fork.extents.begin(), fork.extents.end());
            for (size_t j = i + 1; j < records.size() && records[j].first == name; ++j) {
                const auto& more = records[j].second;
                if (more.size() < 4 + 8 + 64 || get32(more.data() + 4) != kAttributeExtents)
                    break;
                for (int e = 0; e < 8; ++e)
                    extents.push_back({get32(more.data() + 12 + 8 * e), get32(more.data() + 16 + 8 * e)});
                i = j;
            }
            // Read the value through a fork whose extents are all listed inline.
            std::vector<uint8_t> bytes;
            uint64_t remaining = fork.logicalSize;
            for (const Extent& e : extents) {
                if (!remaining || e.blockCount == 0)
                    break;
                if (uint64_t(e.startBlock) + e.blockCount > state->totalBlocks)
                    damaged(localized("an attribute value lies outside the volume"));
                const uint64_t n =
                    std::min<uint64_t>(remaining, uint64_t(e.blockCount) * state->info.blockSize);
                const size_t old = bytes.size();
                bytes.resize(old + size_t(n));
                state->readAt(state->base + uint64_t(e.startBlock) * state->info.blockSize,
                              bytes.data() + old, size_t(n));
                remaining -= n;
            }
            if (remaining)
                damaged(localized("an attribute value is larger than its extents"));
            value = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        } else {
            continue; // stray extents records, or kinds a Mac no longer writes
        }
        result.emplace_back(QString::fromStdU16String(name), std::move(value));
    }
    return result;
}

namespace {

// Removes everything inside an open folder without following any symbolic link.
void removeContents(int folder) {
    const int copy = ::dup(folder);
    if (copy < 0)
        return;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return;
    }
    ::rewinddir(dir); // the duplicate shares its position with the original
    std::vector<std::string> names;
    while (dirent* d = ::readdir(dir))
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names.emplace_back(d->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        if (::unlinkat(folder, name.c_str(), 0) == 0)
            continue;
        const int child = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0)
            continue;
        ::fchmod(child, 0700);
        removeContents(child);
        ::close(child);
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
}

// Errors that mean "this value does not fit on this Linux item" rather than a real failure.
bool valueDoesNotFit(int code) {
    return code == E2BIG || code == ENOSPC || code == ERANGE || code == EOPNOTSUPP || code == EPERM;
}

bool allZero(const QByteArray& bytes) {
    return bytes.count('\0') == bytes.size();
}

} // namespace

class Extraction {
public:
    Extraction(const VolumeReader& reader, const VolumeReader::State& state, const QString& destination,
               const VolumeTask& task)
        : reader(reader), s(state), destination(destination), task(task) {}

    void run() {
        root = Fd(::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (root.fd < 0)
            failErrno(localized("Could not open the folder"), destination);
        checkEmpty();
        try {
            extractAll();
        } catch (...) {
            removeContents(root.fd);
            throw;
        }
    }

private:
    void checkEmpty() {
        const int copy = ::dup(root.fd);
        DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
        if (!dir)
            failErrno(localized("Could not read the folder"), destination);
        ::rewinddir(dir);
        bool empty = true;
        while (dirent* d = ::readdir(dir))
            if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
                empty = false;
        ::closedir(dir);
        if (!empty)
            throw HFSPlusError(localized("The folder “%1” is not empty.").arg(destination));
    }

    void checkCancelled() const {
        if (task.cancelled && task.cancelled())
            throw HFSPlusCancelled();
    }

    void advance(uint64_t bytes) {
        done += bytes;
        if (task.progress && total)
            task.progress(std::min(1.0, double(done) / double(total)));
        checkCancelled();
    }

    // Opens a folder this extraction made, one name at a time, never through a symbolic link.
    Fd openFolder(const QByteArray& path) const {
        Fd current(::dup(root.fd));
        if (path.isEmpty())
            return current;
        for (const QByteArray& part : path.split('/')) {
            Fd next(::openat(current.fd, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (next.fd < 0)
                failErrno(localized("Could not open the folder"), QString::fromUtf8(path));
            current = std::move(next);
        }
        return current;
    }

    QString storeValue(const QByteArray* bytes, const ForkData* fork, uint32_t forkOwner) {
        const QString name = QString::number(++valueCount);
        Fd out(::openat(values.fd, name.toLatin1().constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.fd < 0)
            failErrno(localized("Could not write"), name);
        auto sink = [&](const char* p, size_t n) {
            while (n) {
                const ssize_t w = ::write(out.fd, p, n);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w < 0)
                    failErrno(localized("Could not write"), name);
                p += w;
                n -= size_t(w);
            }
        };
        if (bytes)
            sink(bytes->constData(), size_t(bytes->size()));
        else
            s.readFork(*fork, forkOwner, 0xFF, [&](const char* p, size_t n) {
                sink(p, n);
                advance(n);
            });
        return name;
    }

    // Attributes go on the Linux item when it takes them, else into the manifest's value files.
    void setAttribute(int fd, const QString& macName, const QByteArray& value,
                      ExtractedVolume::Item& record) {
        if (fd >= 0 && ::fsetxattr(fd, ExtendedAttributes::linuxName(macName).constData(), value.constData(),
                                   size_t(value.size()), 0) == 0)
            return;
        if (fd >= 0 && !valueDoesNotFit(errno))
            failErrno(localized("Could not set an attribute of"), macName);
        record.storedValues[macName] = storeValue(&value, nullptr, 0);
    }

    // Copies the data fork in the kernel where it can (copy_file_range), else through a buffer.
    void writeData(int out, const VolumeItem& item, const std::optional<QByteArray>& compression) {
        const QString shown = QString::fromUtf8(item.path);
        if (compression) {
            // Stored compressed on the volume: Linux gets the contents, as a Mac shows them.
            uint64_t position = 0;
            CompressedFile::decode(
                *compression, item.resourceFork.logicalSize,
                [&](uint64_t offset, uint32_t size) {
                    return s.readRange(item.resourceFork, item.forkOwner, 0xFF, offset, size);
                },
                [&](const char* data, size_t size) {
                    if (::pwrite(out, data, size, off_t(position)) != ssize_t(size))
                        failErrno(localized("Could not write"), shown);
                    position += size;
                });
            advance(item.resourceFork.logicalSize);
            return;
        }
        uint64_t remaining = item.dataFork.logicalSize;
        uint64_t written = 0;
        std::vector<char> buffer;
        for (const ExtentRun& run : s.extentsOf(item.dataFork, item.forkOwner, 0)) {
            uint64_t length = std::min<uint64_t>(remaining, run.blockCount * s.info.blockSize);
            loff_t from = loff_t(s.base + run.startBlock * s.info.blockSize);
            while (length) {
                const size_t chunk = size_t(std::min<uint64_t>(length, kCopyChunk));
                loff_t to = loff_t(written);
                ssize_t n = buffer.empty() ? ::copy_file_range(s.image.fd, &from, out, &to, chunk, 0) : -1;
                if (n < 0 && buffer.empty() && errno != EINTR)
                    buffer.resize(kCopyChunk);
                if (!buffer.empty()) {
                    s.readAt(uint64_t(from), buffer.data(), chunk);
                    if (::pwrite(out, buffer.data(), chunk, off_t(written)) != ssize_t(chunk))
                        failErrno(localized("Could not write"), shown);
                    from += loff_t(chunk);
                    n = ssize_t(chunk);
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    damaged(localized("it ends before its last block"));
                written += uint64_t(n);
                length -= uint64_t(n);
                remaining -= uint64_t(n);
                advance(uint64_t(n));
            }
            if (!remaining)
                break;
        }
    }

    void applyMetadata(int fd, const VolumeItem& item, ExtractedVolume::Item& record,
                       bool decompressed = false) {
        if (!allZero(item.finderInfo))
            setAttribute(fd, QStringLiteral("com.apple.FinderInfo"), item.finderInfo, record);
        // A decompressed file leaves its compressed form behind: it is written back uncompressed.
        if (decompressed)
            record.ownerFlags &= uint8_t(~CompressedFile::kCompressedFlag);
        if (item.kind == VolumeItem::Kind::File && item.resourceFork.logicalSize && !decompressed) {
            const QString name = QStringLiteral("com.apple.ResourceFork");
            if (item.resourceFork.logicalSize <= 65536) {
                setAttribute(fd, name, reader.read(item, true), record);
                advance(item.resourceFork.logicalSize);
            } else {
                record.storedValues[name] = storeValue(nullptr, &item.resourceFork, item.forkOwner);
            }
        }
        for (const auto& [name, value] : reader.attributes(item))
            if (!(decompressed && name == kDecmpfs))
                setAttribute(fd, name, value, record);
    }

    void extractAll() {
        const auto& items = s.items;
        // Forks never share blocks (hard links share one file), so a catalog claiming more than
        // the volume holds is forged: it would fill the disk from a small image.
        std::map<uint32_t, std::pair<uint64_t, uint64_t>> claimed;
        for (const VolumeItem& item : items)
            if (item.kind != VolumeItem::Kind::Folder)
                claimed[item.forkOwner] = {item.dataFork.logicalSize, item.resourceFork.logicalSize};
        for (const auto& [owner, forks] : claimed) {
            for (const uint64_t size : {forks.first, forks.second}) {
                if (size > s.info.size - total)
                    damaged(localized("its files claim more space than it holds"));
                total += size;
            }
        }

        const QByteArray folder = QFile::encodeName(ExtractedVolume::folderName());
        if (::mkdirat(root.fd, folder.constData(), 0700) != 0)
            failErrno(localized("Could not create"), ExtractedVolume::folderName());
        Fd record(::openat(root.fd, folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (record.fd < 0 || ::mkdirat(record.fd, "values", 0700) != 0)
            failErrno(localized("Could not create"), ExtractedVolume::folderName());
        values = Fd(::openat(record.fd, "values", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (values.fd < 0)
            failErrno(localized("Could not create"), ExtractedVolume::folderName());

        manifest.volume.name = s.info.name;
        manifest.volume.size = s.info.size;
        manifest.volume.blockSize = s.info.blockSize;
        manifest.volume.created = s.info.created;
        manifest.volume.caseSensitive = s.info.caseSensitive;
        manifest.volume.nextCatalogID = s.info.nextCatalogID;
        manifest.volume.writeCount = s.info.writeCount;
        manifest.volume.finderInfo = s.info.finderInfo;

        QByteArray openPath;
        Fd parent;
        for (const VolumeItem& item : items) {
            checkCancelled();
            ExtractedVolume::Item entry;
            entry.id = item.id;
            entry.created = item.created;
            entry.attributesModified = item.attributesModified;
            entry.backedUp = item.backedUp;
            entry.dateAdded = item.dateAdded;
            entry.owner = item.owner;
            entry.group = item.group;
            entry.mode = item.mode;
            entry.adminFlags = item.adminFlags;
            entry.ownerFlags = item.ownerFlags;
            entry.textEncoding = item.textEncoding;
            if (item.id == kRootFolderID) {
                applyMetadata(root.fd, item, entry);
                manifest.items[QString()] = std::move(entry);
                continue;
            }
            const int slash = item.path.lastIndexOf('/');
            const QByteArray folderPath = slash < 0 ? QByteArray() : item.path.left(slash);
            const QByteArray name = slash < 0 ? item.path : item.path.mid(slash + 1);
            // A name that would leave its folder, or that Linux cannot hold, stops the extraction.
            if (name.isEmpty() || name == "." || name == ".." || name.contains('\0') || name.contains('/') ||
                name.size() > 255)
                throw HFSPlusError(localized("The volume holds an item whose name cannot be extracted: “%1”.")
                                       .arg(QString::fromUtf8(item.path).toHtmlEscaped()));
            if (parent.fd < 0 || folderPath != openPath) {
                parent = openFolder(folderPath);
                openPath = folderPath;
            }
            const QString shown = QString::fromUtf8(item.path);
            if (item.kind == VolumeItem::Kind::Folder) {
                if (::mkdirat(parent.fd, name.constData(), 0700) != 0)
                    failErrno(localized("Could not create"), shown);
                Fd fd(::openat(parent.fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (fd.fd < 0)
                    failErrno(localized("Could not open the folder"), shown);
                applyMetadata(fd.fd, item, entry);
            } else if (item.kind == VolumeItem::Kind::Symlink) {
                const QByteArray target = reader.read(item, false, kMaxSymlinkTarget);
                if (target.isEmpty() || target.contains('\0'))
                    damaged(localized("the symbolic link “%1” has no usable target").arg(shown));
                if (::symlinkat(target.constData(), parent.fd, name.constData()) != 0)
                    failErrno(localized("Could not create"), shown);
                advance(uint64_t(target.size()));
                // Linux keeps no user attributes on symbolic links: all of them go to the manifest.
                const auto* finder = reinterpret_cast<const uint8_t*>(item.finderInfo.constData());
                if (!(get32(finder) == kSymlinkType && get32(finder + 4) == kSymlinkCreator &&
                      allZero(item.finderInfo.mid(8))) &&
                    !allZero(item.finderInfo))
                    entry.attributes[QStringLiteral("com.apple.FinderInfo")] = item.finderInfo;
                for (const auto& [attribute, value] : reader.attributes(item))
                    entry.attributes[attribute] = value;
                const struct timespec times[2] = {
                    {time_t(int64_t(item.accessed) - kSecondsFrom1904To1970), 0},
                    {time_t(int64_t(item.contentModified) - kSecondsFrom1904To1970), 0}};
                ::utimensat(parent.fd, name.constData(), times, AT_SYMLINK_NOFOLLOW);
            } else {
                Fd fd(::openat(parent.fd, name.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
                if (fd.fd < 0)
                    failErrno(localized("Could not create"), shown);
                const std::optional<QByteArray> compression = supportedCompression(reader, item);
                writeData(fd.fd, item, compression);
                applyMetadata(fd.fd, item, entry, compression.has_value());
                // Set-id bits stay in the manifest: an extracted file never gains them on Linux.
                ::fchmod(fd.fd, item.mode & 01777);
                const struct timespec times[2] = {
                    {time_t(int64_t(item.accessed) - kSecondsFrom1904To1970), 0},
                    {time_t(int64_t(item.contentModified) - kSecondsFrom1904To1970), 0}};
                ::futimens(fd.fd, times);
            }
            manifest.items[ExtractedVolume::key(shown)] = std::move(entry);
        }
        parent = Fd();

        // Folder modes and dates last, deepest first, so that filling them changed neither.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->kind != VolumeItem::Kind::Folder)
                continue;
            Fd fd = openFolder(it->path);
            // The root stays writable for its owner: the attached volume is worked on.
            ::fchmod(fd.fd, (it->mode & 01777) | (it->id == kRootFolderID ? 0700 : 0));
            const struct timespec times[2] = {
                {time_t(int64_t(it->accessed) - kSecondsFrom1904To1970), 0},
                {time_t(int64_t(it->contentModified) - kSecondsFrom1904To1970), 0}};
            ::futimens(fd.fd, times);
        }
        manifest.save(destination);
        if (task.progress)
            task.progress(1.0);
    }

    const VolumeReader& reader;
    const VolumeReader::State& s;
    QString destination;
    const VolumeTask& task;
    Fd root, values;
    ExtractedVolume manifest;
    uint64_t total = 0, done = 0;
    int valueCount = 0;
};

void VolumeReader::extract(const QString& destination, const VolumeTask& task) const {
    Extraction(*this, *state, destination, task).run();
}

} // namespace vantle::platform::hfsplus
