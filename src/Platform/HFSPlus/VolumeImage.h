#pragma once

#include "Platform/FileDescriptor.h"
#include "Platform/HFSPlus/AttributeKey.h"
#include "Platform/HFSPlus/ForkData.h"
#include "Platform/HFSPlus/VolumeHeader.h"
#include "Platform/HFSPlus/VolumeReader.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantle::platform::hfsplus {

// An HFS+ volume opened from a raw file: its header checked, its catalog, extents overflow and
// attribute records read, and its forks read through their extents, every block number checked
// against the volume. The machinery behind VolumeReader.
class VolumeImage {
public:
    VolumeImage(const QString& imageFile, uint64_t offset);
    // The volume at `offset` of a disk of `diskSize` bytes that `read` hands out (an image's
    // chunks expanded as they are asked for, say); `diskName` names it in messages.
    VolumeImage(const QString& diskName, uint64_t diskSize, VolumeReader::DiskRead read, uint64_t offset);

    // The most a fork is read or copied in one piece.
    static constexpr size_t kCopyChunk = size_t(8) << 20;
    // The most a fork of a disk read through its owner is written in one piece.
    static constexpr size_t kDiskPiece = size_t(256) << 10;

    const VolumeInfo& info() const { return m_info; }
    const std::vector<VolumeItem>& items() const { return m_items; }

    // Calls `sink(data, size)` with a fork's bytes in order.
    template <typename Sink>
    void readFork(const format::ForkData& fork, uint32_t fileID, uint8_t forkType, Sink&& sink) const {
        std::vector<char> buffer;
        forEachPiece(fork, fileID, forkType, [&](uint64_t position, size_t size) {
            buffer.resize(size);
            readAt(position, buffer.data(), size);
            sink(buffer.data(), size);
        });
    }
    // A whole fork; HFSPlusError when it is larger than `limit`.
    QByteArray readSmallFork(const format::ForkData& fork, uint32_t fileID, uint8_t forkType,
                             uint64_t limit) const;
    // `size` bytes of a fork from `offset`, checked against its logical size.
    QByteArray readRange(const format::ForkData& fork, uint32_t fileID, uint8_t forkType, uint64_t offset,
                         uint32_t size) const;
    // Writes a fork from the start of `out`, a new empty file, copied in the kernel where the
    // file systems allow (copy_file_range), else through a buffer; `copied(bytes)` follows each
    // piece. Holes of the image, and pieces of zeros read through the buffer, are left holes.
    void copyFork(const format::ForkData& fork, uint32_t fileID, uint8_t forkType, int out,
                  const QString& outName, const std::function<void(uint64_t)>& copied) const;
    // Whether forks may be read from several threads at once: an image file can, a disk read
    // through its owner (expanding chunks in order) cannot.
    bool readsInParallel() const { return m_image.isOpen(); }
    // The extended attributes of a catalog id by Mac name, in key order.
    std::vector<std::pair<QString, QByteArray>> attributes(uint32_t fileID) const;
    // One of them, when the catalog id has it.
    std::optional<QByteArray> attribute(uint32_t fileID, const QString& name) const;
    // What the values of a catalog id's attributes hold together, in bytes.
    uint64_t attributeBytes(uint32_t fileID) const;

private:
    struct ExtentRun {
        uint64_t startBlock;
        uint64_t blockCount;
    };
    struct StoredAttribute {
        format::AttributeKey key;
        QByteArray data; // parsed when asked for, so a damaged value fails only its reader
    };

    void open(uint64_t offset);
    void checkJournal(const format::VolumeHeader& header);
    void readExtents(const format::ForkData& fork);
    void readCatalog(const format::ForkData& fork);
    void readAttributes(const format::ForkData& fork);
    // Gives files whose forks are the very same blocks one owner, as names of one file.
    void joinFilesOnTheSameBlocks();
    // Refuses a volume whose forks, attribute values and own files name a block twice.
    void checkClaims(const format::VolumeHeader& header) const;
    // The attribute values of a catalog id, all of them or only the one named `only`.
    std::vector<std::pair<QString, QByteArray>> readValues(uint32_t fileID, const std::u16string* only) const;
    // The extents of the value kept in blocks whose record is records[i]: its own eight, then
    // those of the extents records of its name that follow it, on which `i` is left.
    static std::vector<format::Extent> valueExtents(const std::vector<StoredAttribute>& records, size_t& i,
                                                    const format::ForkData& fork);
    // Walks the leaf records of a B-tree file in key order: `visit(key, data)`, the key with its
    // length field.
    template <typename Visitor>
    void forEachLeafRecord(const format::ForkData& fork, uint32_t fileID, const QString& treeName,
                           Visitor&& visit) const;
    void readAt(uint64_t position, void* buffer, size_t size) const;
    // The extents of a fork in order, overflow records included, checked against the volume.
    std::vector<ExtentRun> extentsOf(const format::ForkData& fork, uint32_t fileID, uint8_t forkType) const;
    // Calls `piece(position, size)` for the fork's bytes in order: positions in the image file,
    // pieces of at most kCopyChunk bytes.
    template <typename Visit>
    void forEachPiece(const format::ForkData& fork, uint32_t fileID, uint8_t forkType, Visit&& piece) const {
        uint64_t remaining = fork.logicalSize;
        for (const ExtentRun& run : extentsOf(fork, fileID, forkType)) {
            uint64_t position = m_base + run.startBlock * m_info.blockSize;
            uint64_t length = std::min<uint64_t>(remaining, run.blockCount * m_info.blockSize);
            while (length) {
                const size_t size = size_t(std::min<uint64_t>(length, kCopyChunk));
                piece(position, size);
                position += size;
                length -= size;
                remaining -= size;
            }
            if (!remaining)
                break;
        }
    }

    FileDescriptor m_image;            // a file read by itself,
    VolumeReader::DiskRead m_diskRead; // or a disk read through its owner
    uint64_t m_diskSize = 0;
    mutable std::vector<char> m_diskBuffer; // forks of a disk read through its owner pass through it
    QString m_imagePath;
    uint64_t m_base = 0; // byte offset of the volume in the file
    uint64_t m_totalBlocks = 0;
    VolumeInfo m_info;
    std::vector<VolumeItem> m_items;
    // Extents overflow: (file id, fork type) → (first file block, extents) in key order.
    std::map<std::pair<uint32_t, uint8_t>, std::map<uint32_t, format::ExtentRecord>> m_overflow;
    // Attributes: file id → records in key order, and what their values hold together.
    std::map<uint32_t, std::vector<StoredAttribute>> m_attributeRecords;
    std::map<uint32_t, uint64_t> m_attributeBytes;
};

} // namespace vantle::platform::hfsplus
