#pragma once

#include "Platform/HFSPlus/ForkData.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

struct stat;

namespace vantle::platform::hfsplus {

// What a volume extracted into a Linux folder needs beyond what plain Linux files carry, so that
// writing the folder back gives the same volume: catalog ids, the dates Linux has no field for,
// owners and modes as stored, the volume's own facts, and the Mac metadata a Linux item cannot
// hold (attributes of symbolic links, values too large for one Linux extended attribute).
//
// Where things live while a volume is extracted into folder M:
// - Finder info of files and folders (the root folder's too): the attribute
//   "com.apple.FinderInfo" of the item, mapped by ExtendedAttributes ("user.com.apple.FinderInfo").
// - Resource forks and other attributes: the item's extended attributes, under the same mapping,
//   when the file system takes them; larger ones as files in M/.vantle-volume/values/.
// - Catalog id, creation, attribute-change, backup and added dates, stored owner, group and
//   mode, flags, and everything of symbolic links: M/.vantle-volume/manifest.json, keyed by the item's path
//   relative to M (canonically decomposed, "" for the root).
// - Contents, modification and access dates: the Linux item itself.
// The folder .vantle-volume is never part of the volume: the writer skips it.
class ExtractedVolume {
public:
    static QString folderName() { return QStringLiteral(".vantle-volume"); }

    struct Volume {
        QString name;
        uint64_t size = 0;
        uint32_t blockSize = 4096;
        uint32_t created = 0; // seconds since 1904 in local time, as the volume header holds it
        bool caseSensitive = false;
        uint32_t nextCatalogID = 16;
        uint32_t writeCount = 0;
        QByteArray finderInfo; // the volume header's 32 bytes (blessed folders, volume UUID)
        // Where the allocation bitmap lies; absent in records made before write-backs could
        // happen in place, which then rewrite the whole volume.
        std::optional<format::ForkData> allocationFile;
    };

    // A Linux file as lstat saw it. Writing, truncating, renaming over, changing its mode, times or
    // attributes all change it.
    struct LinuxIdentity {
        uint64_t device = 0;
        uint64_t inode = 0;
        uint64_t size = 0;
        int64_t modified = 0; // nanoseconds since 1970
        int64_t changed = 0;
        static LinuxIdentity of(const struct stat& status);
        bool operator==(const LinuxIdentity&) const = default;
    };

    // A file extracted byte for byte: its forks as the volume stores them (all their blocks in
    // the eight extents) and the Linux file as the extraction left it. While the identity holds,
    // a write-back can leave those forks where they lie.
    struct PlacedFile {
        format::ForkData dataFork;
        format::ForkData resourceFork;
        LinuxIdentity identity;
        bool operator==(const PlacedFile&) const = default;
    };

    struct Item {
        uint32_t id = 0;
        uint32_t created = 0; // the format's dates: seconds since 1904, GMT
        uint32_t attributesModified = 0;
        uint32_t backedUp = 0;
        uint32_t dateAdded = 0; // seconds since 1970, 0 when the item has none
        uint32_t owner = 0;
        uint32_t group = 0;
        uint16_t mode = 0; // as stored, set-id bits included (they are not set on Linux)
        uint8_t adminFlags = 0;
        uint8_t ownerFlags = 0;
        uint32_t textEncoding = 0;
        // Attributes kept here rather than on the Linux item: every attribute of a symbolic link
        // (Linux refuses user attributes on links), by Mac name.
        std::map<QString, QByteArray> attributes;
        // Values too large for the Linux item: Mac name → file name under values/.
        std::map<QString, QString> storedValues;
        std::optional<PlacedFile> placed;
    };

    Volume volume;
    std::map<QString, Item> items;

    // The manifest of the volume extracted into `root`; null when `root` holds none. A manifest
    // that cannot be read is an HFSPlusError. Shared, not copied: while its file stays as it was,
    // every caller gets the one already read.
    static std::shared_ptr<const ExtractedVolume> load(const QString& root);
    void save(const QString& root) const;
    // Empties a folder an extraction filled, its record included, leaving the folder itself
    // (what a detach does once the volume is written back). Symbolic links inside are removed,
    // never followed; read-only folders are opened up to be emptied.
    static void clear(const QString& root);

    static QString key(const QString& relativePath);
    static QString valuesFolder(const QString& root);

    // What the engine needs about an item of an attached volume to describe it the way the final
    // image will hold it (the alias record of the background picture): its catalog id, its
    // parent folder's id, its creation date and the volume's creation date. Absent, with
    // `error` set, when `itemPath` is not an item extracted from a volume.
    struct ItemIdentity {
        uint32_t catalogID = 0;
        uint32_t parentID = 0;
        QDateTime created;
        QDateTime volumeCreated;
        bool operator==(const ItemIdentity&) const = default;
    };
    static std::optional<ItemIdentity> identity(const QString& itemPath, QString* error = nullptr);

    // Conversions between the format's dates and instants.
    static QDateTime fromGMT(uint32_t seconds);
    static QDateTime fromLocal(uint32_t seconds);
    static uint32_t toGMT(const QDateTime& instant);
    static uint32_t toLocal(const QDateTime& instant);

private:
    static std::optional<ExtractedVolume> read(const QString& root);
};

} // namespace vantle::platform::hfsplus
