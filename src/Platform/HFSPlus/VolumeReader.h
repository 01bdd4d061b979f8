#pragma once

#include "Platform/HFSPlus/CatalogItem.h"
#include "Platform/HFSPlus/ForkData.h"
#include "Platform/Progress.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantle::platform::hfsplus {

class VolumeImage;

struct VolumeInfo {
    QString name;
    bool caseSensitive = false; // HFSX
    uint32_t blockSize = 0;
    uint64_t size = 0;    // bytes the volume spans in the file
    uint32_t created = 0; // local time, seconds since 1904, as the header holds it
    uint32_t nextCatalogID = 0;
    uint32_t writeCount = 0;
    uint32_t fileCount = 0;
    uint32_t folderCount = 0;
    QByteArray finderInfo; // the header's 32 bytes
    format::ForkData allocationFile;
};

// One file, folder or symbolic link of the catalog: the fields of its catalog record (dates,
// owner and permissions, Finder info with the fields a Mac keeps to itself zeroed…) and where it
// lies in the tree.
struct VolumeItem : format::CatalogItem {
    enum class Kind { Folder, File, Symlink };
    Kind kind = Kind::File;
    uint32_t parentID = 0;
    std::u16string name; // as stored
    QByteArray path;     // POSIX path below the root ("" for the root), as a Mac shows it
    format::ForkData dataFork;
    format::ForkData resourceFork;
    uint32_t forkOwner = 0; // the catalog id whose forks these are (differs for hard links)
};

// Reads an HFS+ or HFSX volume from a raw file at a byte offset: volumes this library wrote,
// volumes a Mac wrote (a journal that still needs replaying is refused) and xorriso's hybrids.
// Every length, offset, node number and extent read from the file is checked before use, and no
// block may belong to two forks or attribute values; a damaged volume ends in an HFSPlusError,
// never a crash or an endless loop.
// Whether an extracted tree is to be worked on (files and folders as the volume stores their
// modes) or only looked at: then nothing below the root keeps a write permission, as on a volume
// attached read-only.
enum class ExtractedAccess { writable, readOnly };

class VolumeReader {
public:
    // Fills `buffer` with `size` bytes of a disk from `position`, or throws.
    using DiskRead = std::function<void(uint64_t position, char* buffer, size_t size)>;

    VolumeReader(const QString& imageFile, uint64_t offset);
    // The volume at `offset` of a disk of `diskSize` bytes read through `read`, one piece after
    // another in the order the volume is walked, from a single thread.
    VolumeReader(const QString& diskName, uint64_t diskSize, DiskRead read, uint64_t offset);
    ~VolumeReader();
    VolumeReader(const VolumeReader&) = delete;
    VolumeReader& operator=(const VolumeReader&) = delete;

    const VolumeInfo& volume() const;
    // The root first, then every item under it, each folder before its contents.
    const std::vector<VolumeItem>& items() const;
    // A fork's contents (a compressed file's data fork decompressed); HFSPlusError when larger
    // than `limit`.
    QByteArray read(const VolumeItem& item, bool resourceFork, uint64_t limit = uint64_t(1) << 30) const;
    // The item's extended attributes by Mac name, Finder info and resource fork excluded.
    std::vector<std::pair<QString, QByteArray>> attributes(const VolumeItem& item) const;

    // Extracts the volume into `destination`, an existing empty folder: the root's contents
    // become its contents and the root's own metadata its own; what Linux items cannot carry
    // goes where ExtractedVolume says. Nothing is written outside `destination`: names are
    // checked, "/" in a name becomes ":", and no symbolic link is ever followed. Files a Mac
    // stores compressed (stored and zlib kinds) arrive decompressed and are written back plain;
    // hard links arrive as Linux hard links to one file (copies, within what the volume holds,
    // where the folder's file system makes no links); set-id bits stay in the record only. What
    // it writes is counted first, a compressed file at its decompressed length, and must fit in
    // the volume's size: past it the volume is refused before anything is written. On failure or
    // cancellation the destination is emptied again.
    void extract(const QString& destination, const Progress& task = {},
                 ExtractedAccess access = ExtractedAccess::writable) const;

    // The "com.apple.decmpfs" attribute of a file a Mac stores compressed, when this reader can
    // decompress it.
    std::optional<QByteArray> compressionOf(const VolumeItem& item) const;

private:
    std::unique_ptr<VolumeImage> m_image;
};

} // namespace vantle::platform::hfsplus
