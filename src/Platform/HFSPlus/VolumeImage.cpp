/*
 * Opens an HFS+ volume, from an image file or through a disk read callback, and serves its items,
 * fork bytes and extended attributes. Both constructors run open, which finds the header, refuses
 * a journal with pending transactions and then loads the overflow extents, the catalog and the
 * attribute records in that order. Forks become block runs in extentsOf, which needs the overflow
 * extents loaded first, and the three B-trees are walked by forEachLeafRecord. Before open
 * returns, the blocks claimed by files, attributes and the volume's own files are compared, so
 * that two claimants of one block stop the opening. Copies from a disk share one buffer in the
 * object, so they must not run at the same time.
 */
#include "Platform/HFSPlus/VolumeImage.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/Binary/ByteReader.h"
#include "Platform/FileHoles.h"
#include "Platform/HFSPlus/AttributeRecord.h"
#include "Platform/HFSPlus/BTreeHeader.h"
#include "Platform/HFSPlus/BlockClaims.h"
#include "Platform/HFSPlus/CatalogFile.h"
#include "Platform/HFSPlus/CatalogFolder.h"
#include "Platform/HFSPlus/CatalogKey.h"
#include "Platform/HFSPlus/ExtentsKey.h"
#include "Platform/HFSPlus/FullWrite.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusNames.h"
#include "Platform/HFSPlus/NodeDescriptor.h"
#include "Platform/Localization.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform::hfsplus {

using namespace format;

namespace {

// The root has depth 0, so a folder at depth 256 is still walked and one at 257 is refused.
constexpr int kMaxDepth = 256;
// All the extended attribute values of one item together. A Mac's HFS+ long allowed one value
// 128 KiB and real items carry a few kilobytes; more is a volume asking for memory, since an
// item's values are held at once.
constexpr uint64_t kMaxItemAttributes = uint64_t(8) << 20;

// The master directory block of a classic HFS volume that wraps an HFS+ one: its allocation
// block size, the 512-byte sector its blocks start at, and the embedded volume's signature and
// first block.
constexpr int kWrapperBlockSize = 0x14, kWrapperFirstSector = 0x1C, kWrapperEmbeddedSignature = 0x7C,
              kWrapperEmbeddedStart = 0x7E;

// The journal info block: its flags and where the journal lies in the volume.
constexpr uint32_t kJournalInfoSize = 52;
// The journal's position is a 64-bit number here, bytes 36 to 43 of the 52 that are read.
constexpr int kJournalInfoOffset = 36;
constexpr uint32_t kJournalInFilesystem = 0x1, kJournalNeedsInit = 0x4;
// The journal header: its magic number in the byte order of the Mac that wrote it, then where
// the transactions not yet replayed start and end.
constexpr uint32_t kJournalHeaderSize = 24;
// Compared in both byte orders; the order that matches is also the one used for the start and end.
constexpr uint32_t kJournalMagic = 0x4A4E4C78;
constexpr int kJournalStart = 8, kJournalEnd = 16;

// Being noreturn, it can end a branch without a return or a value after it, as in checkJournal's
// last else. Callers pass a clause that says what is wrong, not a whole sentence.
[[noreturn]] void damaged(const QString& what) {
    throw HFSPlusError::damaged(what);
}

// True when the first byte is zero and each byte equals the next: for 00 00 05 the comparison sets
// 00 00 against 00 05 and fails. An empty range counts as zeros and is answered before bytes[0] is
// touched.
bool allZeros(const char* bytes, size_t size) {
    // Compared with itself one byte on: real data differs within its first bytes.
    return size == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, size - 1) == 0);
}

} // namespace

// The offset is where the volume, or the HFS wrapper around it, starts in the file. m_diskRead
// stays empty here, and readAt and open take that as the sign to use the file.
VolumeImage::VolumeImage(const QString& imageFile, uint64_t offset) : m_imagePath(imageFile) {
    try {
        open(offset);
    } catch (const binary::BinaryReadError& e) {
        // Every length is checked before it is read: this is the guard behind those checks.
        damaged(e.message());
    }
}

// The name serves for messages only, as nothing is opened under it. m_image stays closed, which is
// how copyFork knows there is no file to copy from in the kernel.
VolumeImage::VolumeImage(const QString& diskName, uint64_t diskSize, VolumeReader::DiskRead read,
                         uint64_t offset)
    : m_diskRead(std::move(read)), m_diskSize(diskSize), m_imagePath(diskName) {
    try {
        open(offset);
    } catch (const binary::BinaryReadError& e) {
        damaged(e.message());
    }
}

// Fills exactly size bytes or throws. The position counts from the start of the file or disk, so
// callers add m_base to anything relative to the volume.
void VolumeImage::readAt(uint64_t position, void* buffer, size_t size) const {
    if (m_diskRead) {
        // Written as a subtraction because position + size could wrap. On a disk of 1000 bytes, a
        // read of 200 at 900 fails since only 100 are left.
        if (position > m_diskSize || size > m_diskSize - position)
            damaged(localized("it ends before its last block"));
        // No count is looked at afterwards, so the callback itself has to deliver all the bytes or
        // throw.
        m_diskRead(position, static_cast<char*>(buffer), size);
        return;
    }
    char* p = static_cast<char*>(buffer);
    // pread may return fewer bytes than asked, so the loop goes on from where the last call
    // stopped.
    while (size) {
        const ssize_t n = ::pread(m_image.get(), p, size, off_t(position));
        // A signal interrupted the call before any byte was read: the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw HFSPlusError::system(localized("Could not read"), m_imagePath);
        // Zero means the end of the file. Without this the loop would never finish.
        if (n == 0)
            damaged(localized("it ends before its last block"));
        p += n;
        size -= size_t(n);
        position += uint64_t(n);
    }
}

// Lists a fork's runs in the order of its bytes: first the extents stored in the fork record, then
// those of the extents file. Each returned run lies inside the volume and together they cover the
// logical size; otherwise it throws. Positions are in blocks from the start of the volume.
std::vector<VolumeImage::ExtentRun> VolumeImage::extentsOf(const ForkData& fork, uint32_t fileID,
                                                           uint8_t forkType) const {
    std::vector<ExtentRun> runs;
    uint64_t blocks = 0;
    // Returns false at an empty extent, which ends the list it stands in. The running total of
    // blocks is what the next overflow record's key must match.
    auto add = [&](const Extent& e) {
        if (e.blockCount == 0)
            return false;
        // Widened first, since a start of 0xFFFFFFFF plus one block would wrap to 0 in 32 bits and
        // pass.
        if (uint64_t(e.startBlock) + e.blockCount > m_totalBlocks)
            damaged(localized("an extent of item %1 lies outside the volume").arg(fileID));
        runs.push_back({e.startBlock, e.blockCount});
        blocks += e.blockCount;
        return true;
    };
    for (const Extent& e : fork.extents)
        if (!add(e))
            break;
    // Needed only when the record's own extents fall short. While the extents file itself is being
    // opened the map is still empty, so that file gets nothing from here.
    if (blocks < fork.totalBlocks) {
        const auto it = m_overflow.find({fileID, forkType});
        if (it != m_overflow.end()) {
            for (const auto& [firstBlock, extents] : it->second) {
                // The key says how many blocks of the fork come before the record. If the fork
                // record lists 60 of 100 blocks, the first overflow record must start at 60; 58
                // would overlap and 64 would leave a gap.
                if (firstBlock != blocks)
                    damaged(localized("the extents of item %1 do not follow each other").arg(fileID));
                for (const Extent& e : extents)
                    if (!add(e))
                        break;
                // Once the fork has its blocks, later records under the same key are not looked
                // at.
                if (blocks >= fork.totalBlocks)
                    break;
            }
        }
    }
    // Rounded up without adding blockSize - 1, which could wrap for a huge size: 10000 bytes in
    // blocks of 4096 give 2 full blocks and 1 for the rest, so 3.
    const uint64_t needed = fork.logicalSize / m_info.blockSize + (fork.logicalSize % m_info.blockSize != 0);
    // Measured against the bytes, not totalBlocks: a fork with fewer blocks than it counts is
    // accepted as long as its bytes have a place.
    if (blocks < needed)
        damaged(localized("item %1 is larger than its extents").arg(fileID));
    return runs;
}

// The limit is tested before memory is reserved, so a size claimed by the volume cannot ask for
// more than the caller allows.
QByteArray VolumeImage::readSmallFork(const ForkData& fork, uint32_t fileID, uint8_t forkType,
                                      uint64_t limit) const {
    if (fork.logicalSize > limit)
        damaged(localized("item %1 is larger than expected").arg(fileID));
    QByteArray bytes;
    bytes.reserve(qsizetype(fork.logicalSize));
    readFork(fork, fileID, forkType, [&](const char* p, size_t n) { bytes.append(p, qsizetype(n)); });
    return bytes;
}

// Returns exactly size bytes of the fork from offset on, or throws if the range leaves the fork.
QByteArray VolumeImage::readRange(const ForkData& fork, uint32_t fileID, uint8_t forkType, uint64_t offset,
                                  uint32_t size) const {
    // The offset is compared first, so the subtraction after it cannot wrap.
    if (offset > fork.logicalSize || size > fork.logicalSize - offset)
        damaged(localized("a read of item %1 goes past its end").arg(fileID));
    // Left uninitialized because the loop fills all of it: the range lies within the logical size,
    // and extentsOf has made sure the runs cover that.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    char* out = bytes.data();
    uint64_t skip = offset;
    // With blocks of 4096 and a first run of 2 blocks, 1000 bytes at offset 8000 take 192 bytes
    // from the end of that run and 808 from the start of the next. At offset 10000 the first run
    // is passed over and 1808 bytes are left to skip.
    for (const ExtentRun& run : extentsOf(fork, fileID, forkType)) {
        const uint64_t length = run.blockCount * m_info.blockSize;
        if (skip >= length) {
            skip -= length;
            continue;
        }
        const size_t n = size_t(std::min<uint64_t>(size, length - skip));
        readAt(m_base + run.startBlock * m_info.blockSize + skip, out, n);
        out += n;
        size -= uint32_t(n);
        // Only the first run touched is entered partway; the following ones are read from their
        // start.
        skip = 0;
        if (!size)
            break;
    }
    return bytes;
}

// Writes the fork to the file from position 0 on. The file must be empty, since holes and blocks
// of zeros are passed over rather than written, and older bytes would show through there. The
// callback gets the number of bytes finished at each step, holes included.
void VolumeImage::copyFork(const ForkData& fork, uint32_t fileID, uint8_t forkType, int out,
                           const QString& outName, const std::function<void(uint64_t)>& copied) const {
    uint64_t written = 0;
    // In use once the kernel cannot copy between the two files, or when there is no file: then
    // one buffer serves every fork, since a fresh one for each file cost more than its copy. Its
    // writes stay small: a write of megabytes at once has the kernel look for as large a run of
    // free memory for the file's cache, and on a busy machine it moved memory about to find one.
    std::vector<char> ownBuffer;
    // Whether this buffer is empty decides the way of copying below: empty means the kernel
    // copies, filled means read and write. For a disk it is filled before the first piece, so the
    // closed descriptor is never given to copy_file_range.
    std::vector<char>& buffer = m_image.isOpen() ? ownBuffer : m_diskBuffer;
    if (!m_image.isOpen() && buffer.empty())
        buffer.resize(kDiskPiece);
    forEachPiece(fork, fileID, forkType, [&](uint64_t position, size_t size) {
        // The kernel moves this forward itself through the pointer it gets; the buffer's path and
        // the holes do it by hand.
        loff_t from = loff_t(position);
        while (size) {
            // A hole of the image reads as zeros: it stays a hole in the new file, which would
            // otherwise take its whole size on the disk.
            const size_t hole = m_image.isOpen() ? FileHoles::holeAt(m_image.get(), from, size) : 0;
            // Nothing is written, but the count moves on, so the next data lands behind the gap at
            // its proper place.
            if (hole) {
                from += loff_t(hole);
                written += hole;
                size -= hole;
                copied(hole);
                continue;
            }
            // Copies one stretch of data at a time; the loop then looks for a hole again at the
            // place where it ended.
            const size_t run = m_image.isOpen() ? FileHoles::dataAt(m_image.get(), from, size) : size;
            // Taken anew from the count in each round, because a skipped hole moves the count and
            // not the output file.
            loff_t to = loff_t(written);
            ssize_t n = buffer.empty() ? ::copy_file_range(m_image.get(), &from, out, &to, run, 0) : -1;
            // Any failure but an interruption, such as two file systems the kernel will not copy
            // between, switches the rest of this fork to the buffer. The position has not moved,
            // so the block below copies the same bytes in this very round.
            if (n < 0 && buffer.empty() && errno != EINTR)
                buffer.resize(kCopyChunk);
            if (!buffer.empty()) {
                // A run longer than the buffer takes several rounds.
                const size_t part = std::min(run, buffer.size());
                readAt(uint64_t(from), buffer.data(), part);
                // A compressed image holds a sparse file's holes as zeros: they become holes of the
                // new file again rather than taking their size on the disk.
                if (!allZeros(buffer.data(), part))
                    writeFully(out, buffer.data(), part, written, outName);
                from += loff_t(part);
                // Zeros that were not written count as copied too, so the sums below hold for both
                // ways.
                n = ssize_t(part);
            }
            // Only the kernel's copy can get here with an error, and only with an interruption,
            // since other errors have filled the buffer and set n.
            if (n < 0 && errno == EINTR)
                continue;
            // What is left is a copy of 0 bytes: the image ended although the fork goes on.
            if (n <= 0)
                damaged(localized("it ends before its last block"));
            written += uint64_t(n);
            size -= size_t(n);
            copied(uint64_t(n));
        }
    });
    // A hole at the end is the file's length, not its bytes.
    struct stat status {};
    // A fork of 12288 bytes whose last 4096 are zeros leaves a file of 8192 bytes; extending it to
    // 12288 brings the end back as a hole. A file that ends in written data already has its
    // length.
    if (::fstat(out, &status) == 0 && uint64_t(status.st_size) < written &&
        ::ftruncate(out, off_t(written)) != 0)
        throw HFSPlusError::system(localized("Could not write"), outName);
}

// Calls visit with the key and the data of each leaf record, following the links from the first
// leaf and never using the index nodes. The key still has its two length bytes in front. Both
// views point into a buffer that the next node overwrites, so a visitor has to copy what it keeps.
template <typename Visitor>
void VolumeImage::forEachLeafRecord(const ForkData& fork, uint32_t fileID, const QString& treeName,
                                    Visitor&& visit) const {
    // An empty file stands for an empty tree, as on a volume without attributes.
    if (fork.logicalSize == 0)
        return;
    const std::vector<ExtentRun> runs = extentsOf(fork, fileID, kDataForkType);
    auto readBytes = [&](uint64_t position, uint8_t* out, size_t size) {
        // Map a position in the B-tree file onto the volume through its extents.
        while (size) {
            // Mapped again on each turn, because a node may cross from one run to the next. If the
            // first run is one block of 4096, a node of 8192 at position 0 takes its first half
            // there and its second from the following run.
            uint64_t skip = position;
            const ExtentRun* found = nullptr;
            for (const ExtentRun& run : runs) {
                if (skip < run.blockCount * m_info.blockSize) {
                    found = &run;
                    break;
                }
                skip -= run.blockCount * m_info.blockSize;
            }
            if (!found)
                damaged(localized("the %1 B-tree is shorter than its nodes").arg(treeName));
            const size_t n = size_t(std::min<uint64_t>(size, found->blockCount * m_info.blockSize - skip));
            readAt(m_base + found->startBlock * m_info.blockSize + skip, out, n);
            out += n;
            size -= n;
            position += n;
        }
    };
    // The node size is known only from the header record, so the start of node 0 is read alone,
    // before any whole node.
    uint8_t head[kNodeDescriptorSize + BTreeHeader::kSize];
    readBytes(0, head, sizeof head);
    if (NodeDescriptor::parse(head).kind != kHeaderNode)
        damaged(localized("the %1 B-tree has no header node").arg(treeName));
    const BTreeHeader header = BTreeHeader::parse(head + kNodeDescriptorSize);
    const uint32_t nodeSize = header.nodeSize;
    const uint32_t totalNodes = header.totalNodes;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, but 6144 & 6143 is
    // 4096. The bounds also keep the buffer small and let the 16-bit offsets reach the whole node.
    if (nodeSize < 512 || nodeSize > 32768 || (nodeSize & (nodeSize - 1)))
        damaged(localized("the %1 B-tree's node size is impossible").arg(treeName));
    // From here on any node number below totalNodes lies within the file, and the list of visited
    // nodes is no larger than the file warrants.
    if (uint64_t(totalNodes) * nodeSize > fork.logicalSize)
        damaged(localized("the %1 B-tree counts more nodes than it holds").arg(treeName));
    // A tree without levels has no leaves, so there is no first leaf to follow.
    if (header.treeDepth == 0)
        return;
    std::vector<uint8_t> node(nodeSize);
    // Looks into the node's buffer, not at a copy: each readBytes below changes what it sees, and
    // the buffer must not be resized while it is in use.
    const binary::ByteReader reader(QByteArrayView(node.data(), qsizetype(nodeSize)));
    uint32_t current = header.firstLeafNode;
    std::vector<bool> visited(totalNodes, false);
    // Node 0 is the header node, so a link to 0 can only mean the end of the chain.
    while (current != 0) {
        // A node met twice can only mean a loop.
        if (current >= totalNodes || visited[current])
            damaged(localized("the %1 B-tree's leaf chain is broken").arg(treeName));
        visited[current] = true;
        readBytes(uint64_t(current) * nodeSize, node.data(), nodeSize);
        const NodeDescriptor descriptor = NodeDescriptor::parse(node.data());
        if (descriptor.kind != kLeafNode)
            damaged(localized("node %1 of the %2 B-tree is not a leaf").arg(current).arg(treeName));
        // A node has one offset more than records, the last one marking where the free space
        // begins. Three records in a node of 4096 bytes need 8 bytes, so the table starts at 4088.
        const uint32_t count = descriptor.recordCount;
        if (kNodeDescriptorSize + 2 * (count + 1) > nodeSize)
            damaged(localized("node %1 of the %2 B-tree holds too many records").arg(current).arg(treeName));
        // The node ends with the offsets of its records, the first record's last.
        const uint32_t tableStart = nodeSize - 2 * (count + 1);
        for (uint32_t r = 0; r < count; ++r) {
            // Offsets are read backwards from the node's end. With three records in 4096 bytes,
            // the first starts at the value stored at 4094 and ends at the one stored at 4092; the
            // last ends at the one stored at 4088.
            const uint32_t start = reader.readU16(nodeSize - 2 * (r + 1));
            const uint32_t end = reader.readU16(nodeSize - 2 * (r + 2));
            // Checked before anything inside the record is read. A record may end exactly where
            // the table starts.
            if (start < kNodeDescriptorSize || end < start || end > tableStart)
                damaged(localized("a record of node %1 of the %2 B-tree lies outside it")
                            .arg(current)
                            .arg(treeName));
            // A record too short to hold its key length gets one that cannot fit, so the next
            // check refuses it.
            const uint32_t keyLength = end - start >= 2 ? reader.readU16(start) : 0xFFFF;
            if (2 + keyLength > end - start)
                damaged(
                    localized("a key of node %1 of the %2 B-tree is too long").arg(current).arg(treeName));
            // The data starts at the next even offset after the key.
            const uint32_t dataStart = (2 + keyLength + 1) & ~1u;
            // A key length of 7 fills 9 bytes and puts the data at 10. A record that ends at 9 has
            // no data then, and the comparison gives length 0 where a subtraction would wrap.
            const uint32_t dataLength = end - start > dataStart ? end - start - dataStart : 0;
            visit(reader.readBytes(start, 2 + keyLength),
                  QByteArrayView(node.data() + start + dataStart, qsizetype(dataLength)));
        }
        current = descriptor.next;
    }
}

// The order matters throughout: m_base, m_totalBlocks and m_info are set before anything is read
// by block number, the overflow extents come before the catalog, and the claims are checked last,
// when the items, their fork owners and the attribute records are all in place.
void VolumeImage::open(uint64_t offset) {
    // For a disk the size comes from the caller; for a file it is replaced below by the file's
    // own.
    uint64_t fileSize = m_diskSize;
    if (!m_diskRead) {
        m_image.reset(::open(QFile::encodeName(m_imagePath).constData(), O_RDONLY | O_CLOEXEC));
        if (!m_image.isOpen())
            throw HFSPlusError::system(localized("Could not open"), m_imagePath);
        struct stat st {};
        if (::fstat(m_image.get(), &st) != 0)
            throw HFSPlusError::system(localized("Could not read"), m_imagePath);
        fileSize = uint64_t(st.st_size);
    }
    // Requires room for the header behind the offset. The first comparison keeps the subtraction
    // from wrapping.
    if (offset > fileSize || fileSize - offset < kHeaderOffset + kHeaderSize)
        throw HFSPlusError(localized("“%1” is too short to hold a volume.").arg(m_imagePath));
    m_base = offset;
    uint8_t bytes[kHeaderSize];
    readAt(m_base + kHeaderOffset, bytes, kHeaderSize);
    // The wrapper's block lies at the same 1024 bytes as an HFS+ header, so these 512 bytes are
    // read as either.
    if (binary::loadBE16(bytes) == kSignatureHFS &&
        binary::loadBE16(bytes + kWrapperEmbeddedSignature) == kSignatureHFSPlus) {
        // A classic HFS wrapper around an HFS+ volume: the inner volume starts at its embedded extent.
        const uint32_t wrapperBlockSize = binary::loadBE32(bytes + kWrapperBlockSize);
        // A first sector of 16 and an embedded start of 10 with blocks of 4096 give 16 * 512 + 10
        // * 4096 = 49152. Each product is taken in 64 bits because the block size is a full 32-bit
        // number.
        const uint64_t first = uint64_t(binary::loadBE16(bytes + kWrapperFirstSector)) * 512 +
                               uint64_t(binary::loadBE16(bytes + kWrapperEmbeddedStart)) * wrapperBlockSize;
        if (wrapperBlockSize == 0 || wrapperBlockSize % 512 ||
            offset + first + kHeaderOffset + kHeaderSize > fileSize)
            damaged(localized("its HFS wrapper points outside the file"));
        // Positions count from the inner volume from now on, and the bytes are replaced by its
        // header, the wrapper's being of no further use.
        m_base = offset + first;
        readAt(m_base + kHeaderOffset, bytes, kHeaderSize);
    }
    const VolumeHeader header = VolumeHeader::parse(bytes);
    // Signature and version have to match as a pair: an HFSX signature with version 4 is refused.
    if (!((header.signature == kSignatureHFSPlus && header.version == 4) ||
          (header.signature == kSignatureHFSX && header.version == 5)))
        throw HFSPlusError(localized("“%1” holds no HFS+ volume at offset %2.").arg(m_imagePath).arg(offset));
    const uint32_t blockSize = header.blockSize;
    m_totalBlocks = header.totalBlocks;
    // Allows powers of two from 512 bytes to 64 MiB. Many positions are divided or multiplied by
    // this size, so it has to be settled, and not zero, before extentsOf runs.
    if (blockSize < 512 || blockSize > (1u << 26) || (blockSize & (blockSize - 1)))
        damaged(localized("its block size is impossible"));
    if (m_totalBlocks == 0)
        damaged(localized("it has no blocks"));
    // Cannot overflow: fewer than 2^32 blocks of at most 2^26 bytes stay below 2^58.
    const uint64_t size = m_totalBlocks * blockSize;
    // Bytes behind the volume are accepted, missing ones are not.
    if (size > fileSize - m_base)
        throw HFSPlusError(localized("The volume in “%1” is truncated: it needs %2 bytes, the file holds %3.")
                               .arg(m_imagePath)
                               .arg(size)
                               .arg(fileSize - m_base));
    m_info = VolumeInfo{
        .name = {}, // the root folder's, read with the catalog
        .caseSensitive = header.signature == kSignatureHFSX,
        .blockSize = blockSize,
        .size = size,
        .created = header.createDate,
        .nextCatalogID = header.nextCatalogID,
        .writeCount = header.writeCount,
        .fileCount = header.fileCount,
        .folderCount = header.folderCount,
        .finderInfo = QByteArray(reinterpret_cast<const char*>(header.finderInfo.data()),
                                 qsizetype(header.finderInfo.size())),
        .allocationFile = header.allocationFile,
    };
    // Comes before the trees are read, since changes still waiting in the journal could make them
    // out of date.
    if (header.attributes & kVolumeJournaled)
        checkJournal(header);
    readExtents(header.extentsFile);
    readCatalog(header.catalogFile);
    joinFilesOnTheSameBlocks();
    readAttributes(header.attributesFile);
    // Needs the owners already joined: otherwise two names of one file would be reported as two
    // claimants of its blocks.
    checkClaims(header);
}

// Only looks at the journal and never replays it: returns when nothing is pending and throws
// otherwise.
void VolumeImage::checkJournal(const VolumeHeader& header) {
    const uint64_t infoBlock = header.journalInfoBlock;
    // Blocks count from 0, so a number equal to the total is already outside.
    if (infoBlock >= m_totalBlocks)
        damaged(localized("its journal information lies outside the volume"));
    uint8_t journalInfo[kJournalInfoSize];
    readAt(m_base + infoBlock * m_info.blockSize, journalInfo, sizeof journalInfo);
    const uint32_t flags = binary::loadBE32(journalInfo);
    if (flags & kJournalNeedsInit) // the journal was never used
        return;
    if (!(flags & kJournalInFilesystem))
        throw HFSPlusError(
            localized("The volume keeps its journal on another disk and cannot be read safely."));
    const uint64_t journalOffset = binary::loadBE64(journalInfo + kJournalInfoOffset);
    // The first comparison keeps the subtraction from wrapping. At least 512 bytes must follow,
    // more than the 24 read next.
    if (journalOffset >= m_info.size || m_info.size - journalOffset < 512)
        damaged(localized("its journal lies outside the volume"));
    uint8_t journalHeader[kJournalHeaderSize];
    readAt(m_base + journalOffset, journalHeader, sizeof journalHeader);
    // The journal header is written in the byte order of the Mac that wrote it.
    uint64_t start = 0, end = 0;
    // The magic number differs from itself read backwards, so at most one of the two orders can
    // match.
    if (binary::loadBE32(journalHeader) == kJournalMagic) {
        start = binary::loadBE64(journalHeader + kJournalStart);
        end = binary::loadBE64(journalHeader + kJournalEnd);
    } else if (binary::loadLE32(journalHeader) == kJournalMagic) {
        start = binary::loadLE64(journalHeader + kJournalStart);
        end = binary::loadLE64(journalHeader + kJournalEnd);
    } else {
        damaged(localized("its journal header is unreadable"));
    }
    // Equal positions mean that nothing waits: 512 and 512 let the volume open, 512 and 9216 do
    // not.
    if (start != end)
        throw HFSPlusError(
            localized("The volume was not cleanly unmounted: its journal must be replayed on a Mac "
                      "(mount it there once) before it can be read."));
}

// Files the records under file and fork, then under the first block they cover, which is how
// extentsOf looks them up.
void VolumeImage::readExtents(const ForkData& fork) {
    // The extents file cannot have overflow extents of its own.
    forEachLeafRecord(fork, kExtentsFileID, QStringLiteral("extents"),
                      [&](QByteArrayView key, QByteArrayView data) {
                          // parseExtents gets a bare pointer without a length, so the size has to
                          // be checked here.
                          if (data.size() < qsizetype(kExtentRecordSize))
                              damaged(localized("an extents record is too short"));
                          const ExtentsKey extentsKey = ExtentsKey::parse(key);
                          m_overflow[{extentsKey.fileID, extentsKey.forkType}][extentsKey.startBlock] =
                              parseExtents(reinterpret_cast<const uint8_t*>(data.data()));
                      });
}

// Works in two passes. The first collects the items by id and notes the children of each parent;
// the second walks down from the root, gives the items their paths and fills m_items. An item
// whose chain of parents does not lead to the root is left out.
void VolumeImage::readCatalog(const ForkData& fork) {
    std::map<uint32_t, VolumeItem> byID;
    // Children of one parent keep the order in which they were added, so folders are listed in the
    // catalog's order.
    std::multimap<uint32_t, uint32_t> children;
    bool rootSeen = false;
    VolumeItem root;
    forEachLeafRecord(fork, kCatalogFileID, QStringLiteral("catalog"),
                      [&](QByteArrayView key, QByteArrayView data) {
                          // The type takes the first two bytes, so these must exist before it is
                          // read.
                          if (data.size() < 2)
                              damaged(localized("a catalog record is too short"));
                          CatalogKey catalogKey = CatalogKey::parse(key);
                          const int16_t type = catalogRecordType(binary::ByteReader(data));
                          if (type != kFolderRecord && type != kFileRecord)
                              return; // threads: the keys of the items say the same
                          VolumeItem item;
                          if (type == kFolderRecord) {
                              item.kind = VolumeItem::Kind::Folder;
                              // Assigns just the part that folders and files have in common; the
                              // kind and the forks are set apart from it.
                              static_cast<CatalogItem&>(item) = CatalogFolder::parse(data).item;
                          } else {
                              CatalogFile file = CatalogFile::parse(data);
                              static_cast<CatalogItem&>(item) = std::move(file.item);
                              item.dataFork = file.dataFork;
                              item.resourceFork = file.resourceFork;
                              // A symbolic link is stored as a file record, and its mode alone
                              // tells it from a plain file.
                              if ((item.mode & S_IFMT) == S_IFLNK)
                                  item.kind = VolumeItem::Kind::Symlink;
                          }
                          item.parentID = catalogKey.parentID;
                          item.name = std::move(catalogKey.name);
                          // The id under which overflow extents and attributes are looked up. It
                          // is the item's own until a hard link or a joined file replaces it.
                          item.forkOwner = item.id;
                          // The root is kept out of the two maps: it is the start of the walk, not
                          // a child of anything.
                          if (item.id == kRootFolderID) {
                              if (rootSeen || item.kind != VolumeItem::Kind::Folder)
                                  damaged(localized("it has two root folders"));
                              rootSeen = true;
                              root = item;
                              return;
                          }
                          // Ids below the first user id are reserved for the volume itself and are
                          // not listed.
                          if (item.id < kFirstUserID && item.id != kRootFolderID)
                              return;
                          // emplace keeps the first entry and reports the second. Unique ids also
                          // give each item a single parent, so a loop of folders can never be
                          // reached from the root.
                          if (!byID.emplace(item.id, item).second)
                              damaged(localized("catalog id %1 is used twice").arg(item.id));
                          children.emplace(item.parentID, item.id);
                      });
    if (!rootSeen)
        damaged(localized("it has no root folder"));
    m_info.name = QString::fromUtf8(HFSPlusNames::toPosix(root.name));

    // Items of the Mac's own bookkeeping at the root, which a Mac never shows.
    const std::u16string privateData = std::u16string(4, u'\0') + u"HFS+ Private Data";
    // Compared with the names as stored, before toPosix changes them. The first begins with four
    // null characters, which are added by count because a plain literal would end at the first
    // one.
    const std::vector<std::u16string> hidden = {privateData, u".HFS+ Private Directory Data\r", u".journal",
                                                u".journal_info_block"};
    // Hard links name their file in the private folder by its "iNode" number.
    std::map<uint32_t, const VolumeItem*> hardLinkTargets;
    // Looks only among the root's own children. at cannot fail here, since each id in children was
    // entered in byID first.
    for (auto [it, end] = children.equal_range(kRootFolderID); it != end; ++it) {
        const VolumeItem& folder = byID.at(it->second);
        if (folder.name != privateData)
            continue;
        for (auto [c, cend] = children.equal_range(folder.id); c != cend; ++c) {
            // The address taken below stays valid: a std::map does not move its entries, and
            // nothing is added to it after the first pass.
            const VolumeItem& node = byID.at(c->second);
            const QByteArray name = HFSPlusNames::toPosix(node.name);
            bool ok = false;
            if (name.startsWith("iNode")) {
                // iNode57 gives 57. A name whose rest is not a number sets ok to false and is no
                // target.
                const uint32_t number = name.mid(5).toUInt(&ok);
                if (ok)
                    hardLinkTargets[number] = &node;
            }
        }
    }

    // The root is the first item and the only one with an empty path.
    m_items.push_back(root);
    struct Pending {
        uint32_t id;
        QByteArray path;
        int depth;
    };
    // A list of its own instead of recursion, so that deep nesting does not use up the call stack.
    std::vector<Pending> stack{{kRootFolderID, QByteArray(), 0}};
    while (!stack.empty()) {
        // Copied, because pop_back destroys the entry.
        const Pending folder = stack.back();
        stack.pop_back();
        if (folder.depth > kMaxDepth)
            damaged(localized("its folders nest too deep"));
        std::vector<Pending> subfolders;
        for (auto [it, end] = children.equal_range(folder.id); it != end; ++it) {
            // A copy, since the path and a link's metadata are filled in below while other links
            // may still need the stored item unchanged.
            VolumeItem item = byID.at(it->second);
            // Tested at the root only: a file called .journal further down is an ordinary one. A
            // skipped folder is not put on the stack either, so its contents stay out too.
            if (folder.id == kRootFolderID &&
                std::find(hidden.begin(), hidden.end(), item.name) != hidden.end())
                continue;
            const QByteArray name = HFSPlusNames::toPosix(item.name);
            // Paths have no leading slash: a folder docs at the root has the path docs, and a file
            // in it docs/a.txt.
            item.path = folder.path.isEmpty() ? name : folder.path + '/' + name;
            const char* finder = item.finderInfo.constData();
            if (item.kind == VolumeItem::Kind::File && binary::loadBE32(finder) == kHardLinkType &&
                binary::loadBE32(finder + 4) == kHardLinkCreator) {
                // A hard link shares the forks and metadata of its file in the private folder;
                // one whose file is missing reads as the plain file it is stored as.
                const auto target = hardLinkTargets.find(item.special);
                // Without a target this refers to the item itself, so the assignments below change
                // nothing but leave one path for both cases.
                const VolumeItem& file = target == hardLinkTargets.end() ? item : *target->second;
                item.dataFork = file.dataFork;
                item.resourceFork = file.resourceFork;
                // The link keeps its own id, name and path. All links to one file get the same
                // owner, and with it the same extents and attributes.
                item.forkOwner = file.id;
                // The pointer finder leads into the old value and must not be used after this.
                item.finderInfo = file.finderInfo;
                item.mode = file.mode;
                item.owner = file.owner;
                item.group = file.group;
                item.ownerFlags = file.ownerFlags;
                item.flags = file.flags;
                // Worked out again from the file's mode, since a link to a symbolic link is itself
                // stored as a plain file.
                item.kind =
                    (file.mode & S_IFMT) == S_IFLNK ? VolumeItem::Kind::Symlink : VolumeItem::Kind::File;
            }
            if (item.kind == VolumeItem::Kind::Folder)
                subfolders.push_back({item.id, item.path, folder.depth + 1});
            m_items.push_back(std::move(item));
        }
        // Pushed in reverse, so that the first subfolder is taken next: A and B go on as B, A, and
        // A's whole tree is listed before B's contents. A folder is always listed before what it
        // holds.
        stack.insert(stack.end(), subfolders.rbegin(), subfolders.rend());
    }
}

// Describes each item's forks as a list of numbers and gives items with equal lists the owner of
// the first one.
void VolumeImage::joinFilesOnTheSameBlocks() {
    // A Mac keeps a file with several names once, its names linking to it; xorriso's hybrids give
    // each name a record of its own whose forks name the very same blocks. Those are names of one
    // file too: read through the first, written once. Forks that only partly share blocks are
    // no file at all, and checkClaims refuses them.
    std::map<std::vector<uint64_t>, uint32_t> owners;
    for (VolumeItem& item : m_items) {
        // Items without any bytes would all have the same list and be taken for one file.
        if (item.kind == VolumeItem::Kind::Folder ||
            (item.dataFork.logicalSize == 0 && item.resourceFork.logicalSize == 0))
            continue;
        // A file of 5000 bytes in 2 blocks from block 20, with no resource fork, becomes its kind
        // followed by 5000, 1, 20, 2, 0, 0. The kind in front keeps a symbolic link apart from a
        // file.
        std::vector<uint64_t> blocks{uint64_t(item.kind)};
        for (const auto& [fork, forkType] :
             {std::pair{&item.dataFork, kDataForkType}, std::pair{&item.resourceFork, kResourceForkType}}) {
            const std::vector<ExtentRun> runs =
                fork->logicalSize ? extentsOf(*fork, item.forkOwner, forkType) : std::vector<ExtentRun>();
            blocks.push_back(fork->logicalSize);
            // The number of runs keeps the lists unambiguous: without it, a run of the data fork
            // could be taken for the start of the resource fork.
            blocks.push_back(runs.size());
            for (const ExtentRun& run : runs) {
                blocks.push_back(run.startBlock);
                blocks.push_back(run.blockCount);
            }
        }
        // emplace leaves an existing entry alone, so the first item with these blocks stays the
        // owner; a new list returns the item's own.
        item.forkOwner = owners.emplace(std::move(blocks), item.forkOwner).first->second;
    }
}

// Keeps the records as stored bytes, to be parsed again when a value is asked for, and adds up
// what each item's values would take in memory.
void VolumeImage::readAttributes(const ForkData& fork) {
    forEachLeafRecord(fork, kAttributesFileID, QStringLiteral("attributes"),
                      [&](QByteArrayView key, QByteArrayView data) {
                          AttributeKey attributeKey = AttributeKey::parse(key);
                          // Copied out first, because the key is moved away in the statement that
                          // also needs the id.
                          const uint32_t fileID = attributeKey.fileID;
                          m_attributeRecords[fileID].push_back({std::move(attributeKey), data.toByteArray()});
                      });
    for (const auto& [fileID, records] : m_attributeRecords) {
        uint64_t total = 0;
        for (const StoredAttribute& stored : records) {
            AttributeRecord record;
            // A record that cannot be parsed adds nothing to the sum and does not keep the volume
            // from opening.
            try {
                record = AttributeRecord::parse(stored.data);
            } catch (const HFSPlusError&) {
                continue; // fails its own reader
            }
            // Records that only continue a value's extents count as 0, since the fork record
            // already gives the whole size.
            uint64_t size = 0;
            if (record.type == kAttributeInlineData)
                size = uint64_t(record.value.size());
            else if (record.type == kAttributeForkData)
                size = record.fork.logicalSize;
            // The total never exceeds the limit, so the subtraction cannot wrap, while adding a
            // huge size could. With 8,000,000 bytes counted, 388,608 more still fit.
            if (size > kMaxItemAttributes - total)
                damaged(localized("the attributes of item %1 are larger than %2 MiB together")
                            .arg(fileID)
                            .arg(kMaxItemAttributes >> 20));
            total += size;
        }
        m_attributeBytes[fileID] = total;
    }
}

// Enters the blocks of all forks and attribute values under the number of their claimant and
// throws if one block has two. That number is the claimant's position in the list, which is what
// sharedBlock hands back.
void VolumeImage::checkClaims(const VolumeHeader& header) const {
    // Who claims what, told only when two claim the same block.
    struct Claimant {
        enum class Kind { dataFork, resourceFork, attribute, volumeFile } kind;
        const VolumeItem* item = nullptr;
        const std::u16string* attribute = nullptr;
        QString volumeFile;
    };
    std::vector<Claimant> claimants;
    BlockClaims claims;
    // The blocks that hold a fork's bytes: what is read of it. An empty fork claims nothing.
    auto claimFork = [&](const ForkData& fork, uint32_t fileID, uint8_t forkType, Claimant claimant) {
        if (fork.logicalSize == 0)
            return;
        claimants.push_back(std::move(claimant));
        // Only the blocks that hold bytes are claimed: 5000 bytes in a run of 8 blocks of 4096
        // claim 2. Blocks reserved beyond the end are left out.
        uint64_t needed = fork.logicalSize / m_info.blockSize + (fork.logicalSize % m_info.blockSize != 0);
        for (const ExtentRun& run : extentsOf(fork, fileID, forkType)) {
            const uint64_t count = std::min(needed, run.blockCount);
            claims.add(run.startBlock, count, claimants.size() - 1);
            needed -= count;
            if (!needed)
                break;
        }
    };
    // The names below are matched by position, so both lists must keep the same order.
    const std::pair<const ForkData*, uint32_t> volumeFiles[] = {{&header.extentsFile, kExtentsFileID},
                                                                {&header.catalogFile, kCatalogFileID},
                                                                {&header.attributesFile, kAttributesFileID},
                                                                {&header.allocationFile, kAllocationFileID},
                                                                {&header.startupFile, kStartupFileID}};
    const QString volumeFileNames[] = {localized("the extents file"), localized("the catalog file"),
                                       localized("the attributes file"), localized("the allocation file"),
                                       localized("the startup file")};
    for (size_t f = 0; f < std::size(volumeFiles); ++f)
        claimFork(*volumeFiles[f].first, volumeFiles[f].second, kDataForkType,
                  {Claimant::Kind::volumeFile, nullptr, nullptr, volumeFileNames[f]});
    // Each fork and attribute value once, as it is read: the names of a hard-linked file share them.
    std::set<uint32_t> owners;
    for (const VolumeItem& item : m_items) {
        // insert reports false for an owner already met, so further names of a file claim nothing
        // again.
        if (!owners.insert(item.forkOwner).second)
            continue;
        // Folders have no forks, but they can have attributes, so they go on to the part below.
        if (item.kind != VolumeItem::Kind::Folder) {
            claimFork(item.dataFork, item.forkOwner, kDataForkType,
                      {Claimant::Kind::dataFork, &item, nullptr, {}});
            claimFork(item.resourceFork, item.forkOwner, kResourceForkType,
                      {Claimant::Kind::resourceFork, &item, nullptr, {}});
        }
        const auto found = m_attributeRecords.find(item.forkOwner);
        if (found == m_attributeRecords.end())
            continue;
        const std::vector<StoredAttribute>& records = found->second;
        for (size_t i = 0; i < records.size(); ++i) {
            AttributeRecord record;
            try {
                record = AttributeRecord::parse(records[i].data);
            } catch (const HFSPlusError&) {
                continue; // fails its own reader
            }
            // Inline values lie within the attributes file, whose blocks are already claimed.
            if (record.type != kAttributeForkData || record.fork.logicalSize == 0)
                continue;
            claimants.push_back({Claimant::Kind::attribute, &item, &records[i].key.name, {}});
            uint64_t needed = record.fork.logicalSize / m_info.blockSize +
                              (record.fork.logicalSize % m_info.blockSize != 0);
            // Moves i to the last record that continues this value, so the loop goes on behind it.
            for (const Extent& e : valueExtents(records, i, record.fork)) {
                if (!needed || e.blockCount == 0)
                    break;
                // These extents do not pass through extentsOf, so they need a bounds check of
                // their own.
                if (uint64_t(e.startBlock) + e.blockCount > m_totalBlocks)
                    damaged(localized("an attribute value lies outside the volume"));
                const uint64_t count = std::min<uint64_t>(needed, e.blockCount);
                claims.add(e.startBlock, count, claimants.size() - 1);
                needed -= count;
            }
        }
    }
    const auto shared = claims.sharedBlock();
    if (!shared)
        return;
    auto describe = [](const Claimant& claimant) {
        // The root has an empty path and is shown as a slash.
        const QString path = claimant.item && !claimant.item->path.isEmpty()
                                 ? QString::fromUtf8(claimant.item->path)
                                 : QStringLiteral("/");
        switch (claimant.kind) {
        case Claimant::Kind::dataFork:
            return localized("“%1”").arg(path);
        case Claimant::Kind::resourceFork:
            return localized("the resource fork of “%1”").arg(path);
        case Claimant::Kind::attribute:
            return localized("the attribute “%1” of “%2”")
                .arg(QString::fromStdU16String(*claimant.attribute), path);
        case Claimant::Kind::volumeFile:
            break;
        }
        return claimant.volumeFile;
    };
    // One claimant on both sides means that its own runs overlap.
    if (shared->first == shared->second)
        damaged(localized("%1 names the same blocks twice").arg(describe(claimants[shared->first])));
    damaged(localized("%1 and %2 claim the same blocks")
                .arg(describe(claimants[shared->first]), describe(claimants[shared->second])));
}

// Answers from the sums made on opening without reading a value. An item without attributes gives
// 0.
uint64_t VolumeImage::attributeBytes(uint32_t fileID) const {
    const auto it = m_attributeBytes.find(fileID);
    return it == m_attributeBytes.end() ? 0 : it->second;
}

// Joins the extents of a fork record with those of the records that directly follow it under the
// same name. The index is changed for the caller: with a fork record at 4 and its continuations at
// 5 and 6, it ends at 6, and the caller's own increment leads to 7.
std::vector<Extent> VolumeImage::valueExtents(const std::vector<StoredAttribute>& records, size_t& i,
                                              const ForkData& fork) {
    std::vector<Extent> extents(fork.extents.begin(), fork.extents.end());
    const std::u16string& name = records[i].key.name;
    for (size_t j = i + 1; j < records.size() && records[j].key.name == name; ++j) {
        const AttributeRecord more = AttributeRecord::parse(records[j].data);
        // A record of another type under the same name is not part of this value; the index stays
        // before it, so the caller still sees it.
        if (more.type != kAttributeExtents)
            break;
        extents.insert(extents.end(), more.extents.begin(), more.extents.end());
        i = j;
    }
    return extents;
}

// Tells a missing attribute from an empty one: the first gives no value, the second an empty
// array.
std::optional<QByteArray> VolumeImage::attribute(uint32_t fileID, const QString& name) const {
    const std::u16string wanted = name.toStdU16String();
    std::vector<std::pair<QString, QByteArray>> values = readValues(fileID, &wanted);
    if (values.empty())
        return std::nullopt;
    return std::move(values.front().second);
}

std::vector<std::pair<QString, QByteArray>> VolumeImage::attributes(uint32_t fileID) const {
    return readValues(fileID, nullptr);
}

// Reads all values of an item, or with a name given, those under exactly that name. Unlike on
// opening, a record that cannot be parsed throws here.
std::vector<std::pair<QString, QByteArray>> VolumeImage::readValues(uint32_t fileID,
                                                                    const std::u16string* only) const {
    std::vector<std::pair<QString, QByteArray>> result;
    const auto it = m_attributeRecords.find(fileID);
    if (it == m_attributeRecords.end())
        return result;
    const std::vector<StoredAttribute>& records = it->second;
    for (size_t i = 0; i < records.size(); ++i) {
        const std::u16string& name = records[i].key.name;
        // Skipped before it is parsed, so a damaged record under another name does not spoil the
        // one asked for.
        if (only && name != *only)
            continue;
        const AttributeRecord record = AttributeRecord::parse(records[i].data);
        QByteArray value;
        if (record.type == kAttributeInlineData) {
            value = record.value;
        } else if (record.type == kAttributeForkData) {
            const std::vector<Extent> extents = valueExtents(records, i, record.fork);
            // Read the value through a fork whose extents are all listed inline.
            uint64_t remaining = record.fork.logicalSize;
            value.reserve(qsizetype(remaining)); // within the item's cap, checked on opening
            // 5000 bytes in two extents of one 4096-byte block each are read as 4096 and then 904.
            // An empty extent ends the list, and bytes still missing then are reported below.
            for (const Extent& e : extents) {
                if (!remaining || e.blockCount == 0)
                    break;
                if (uint64_t(e.startBlock) + e.blockCount > m_totalBlocks)
                    damaged(localized("an attribute value lies outside the volume"));
                const uint64_t n = std::min<uint64_t>(remaining, uint64_t(e.blockCount) * m_info.blockSize);
                // The old length is kept as an offset, because resizing may move the bytes and
                // make an earlier pointer invalid.
                const qsizetype old = value.size();
                value.resize(old + qsizetype(n));
                readAt(m_base + uint64_t(e.startBlock) * m_info.blockSize, value.data() + old, size_t(n));
                remaining -= n;
            }
            if (remaining)
                damaged(localized("an attribute value is larger than its extents"));
        } else {
            continue; // stray extents records, or kinds a Mac no longer writes
        }
        result.emplace_back(QString::fromStdU16String(name), std::move(value));
    }
    return result;
}

} // namespace vantle::platform::hfsplus
