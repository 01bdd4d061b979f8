#include "Platform/HFSPlus/VolumeImage.h"

#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusNames.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace vantle::platform::hfsplus {

using namespace format;

namespace {

constexpr int kMaxDepth = 256;

} // namespace

void VolumeImage::damaged(const QString& what) {
    throw HFSPlusError(localized("The volume is damaged: %1.").arg(what));
}

void VolumeImage::failErrno(const QString& what, const QString& path) {
    throw HFSPlusError(
        localized("%1 “%2”: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))));
}

VolumeImage::VolumeImage(const QString& imageFile, uint64_t offset) : imagePath(imageFile) {
    open(offset);
}

template <typename Visitor>
void VolumeImage::forEachLeafRecord(const ForkData& fork, uint32_t fileID, const QString& treeName,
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
            damaged(localized("node %1 of the %2 B-tree holds too many records").arg(current).arg(treeName));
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
                damaged(
                    localized("a key of node %1 of the %2 B-tree is too long").arg(current).arg(treeName));
            const uint32_t dataStart = (2 + keyLength + 1) & ~1u;
            const uint32_t dataLength = end - start > dataStart ? end - start - dataStart : 0;
            visit(p + start, 2 + keyLength, p + start + dataStart, dataLength);
        }
        current = get32(p);
    }
}

void VolumeImage::open(uint64_t offset) {
    image.reset(::open(QFile::encodeName(imagePath).constData(), O_RDONLY | O_CLOEXEC));
    if (image.get() < 0)
        failErrno(localized("Could not open"), imagePath);
    struct stat st {};
    if (::fstat(image.get(), &st) != 0)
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

void VolumeImage::checkJournal(const uint8_t* header) {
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

void VolumeImage::readExtents(const ForkData& fork) {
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

void VolumeImage::readCatalog(const ForkData& fork) {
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

void VolumeImage::readAttributes(const ForkData& fork) {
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

} // namespace vantle::platform::hfsplus
