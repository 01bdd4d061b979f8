#pragma once

#include "Platform/FileDescriptor.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"
#include "Platform/HFSPlus/VolumeReader.h"
#include "Platform/Localization.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <unistd.h>
#include <vector>

namespace vantle::platform::hfsplus {

using format::Extent;
using format::ForkData;

// An HFS+ volume opened from a raw file: its header checked, its catalog, extents overflow and
// attribute records read, and its forks read through their extents, every block number checked
// against the volume. The machinery behind VolumeReader.
class VolumeImage {
public:
    VolumeImage(const QString& imageFile, uint64_t offset);

    struct ExtentRun {
        uint64_t startBlock;
        uint64_t blockCount;
    };
    static constexpr size_t kCopyChunk = size_t(8) << 20;
    [[noreturn]] static void damaged(const QString& what);
    [[noreturn]] static void failErrno(const QString& what, const QString& path);

    FileDescriptor image;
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
            const ssize_t n = ::pread(image.get(), p, size, off_t(position));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                VolumeImage::failErrno(localized("Could not read"), imagePath);
            if (n == 0)
                VolumeImage::damaged(localized("it ends before its last block"));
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
                VolumeImage::damaged(localized("an extent of item %1 lies outside the volume").arg(fileID));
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
                        VolumeImage::damaged(
                            localized("the extents of item %1 do not follow each other").arg(fileID));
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
            VolumeImage::damaged(localized("item %1 is larger than its extents").arg(fileID));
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
            VolumeImage::damaged(localized("item %1 is larger than expected").arg(fileID));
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
            VolumeImage::damaged(localized("a read of item %1 goes past its end").arg(fileID));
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

private:
    // Walks the leaf records of a B-tree file in key order.
    template <typename Visitor>
    void forEachLeafRecord(const ForkData& fork, uint32_t fileID, const QString& treeName,
                           Visitor&& visit) const;
    void open(uint64_t offset);
    void checkJournal(const uint8_t* header);
    void readExtents(const ForkData& fork);
    void readCatalog(const ForkData& fork);
    void readAttributes(const ForkData& fork);
};

} // namespace vantle::platform::hfsplus
