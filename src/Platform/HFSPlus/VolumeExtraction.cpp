#include "Platform/HFSPlus/VolumeExtraction.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/FolderListing.h"
#include "Platform/HFSPlus/CompressedFile.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/FullWrite.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/VolumeImage.h"
#include "Platform/HFSPlus/VolumeReader.h"
#include "Platform/Localization.h"
#include "Platform/TaskCrew.h"

#include <QFile>
#include <atomic>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace vantle::platform::hfsplus {

using namespace format;

namespace {

constexpr uint64_t kMaxSymlinkTarget = 4096;
constexpr uint64_t kMaxInlineResourceFork = 65536;
const QString kFinderInfo = QStringLiteral("com.apple.FinderInfo");
const QString kResourceFork = QStringLiteral("com.apple.ResourceFork");

[[noreturn]] void damaged(const QString& what) {
    throw HFSPlusError::damaged(what);
}
[[noreturn]] void failErrno(const QString& what, const QString& path) {
    throw HFSPlusError::system(what, path);
}

// Errors that mean "this value does not fit on this Linux item" rather than a real failure.
bool valueDoesNotFit(int code) {
    return code == E2BIG || code == ENOSPC || code == ERANGE || code == EOPNOTSUPP || code == EPERM;
}

bool allZero(const QByteArray& bytes) {
    return bytes.count('\0') == bytes.size();
}

// The access and modification dates of an extracted item.
void itemTimes(const VolumeItem& item, struct timespec (&times)[2]) {
    times[0] = {time_t(int64_t(item.accessed) - kSecondsFrom1904To1970), 0};
    times[1] = {time_t(int64_t(item.contentModified) - kSecondsFrom1904To1970), 0};
}

class VolumeExtraction {
public:
    VolumeExtraction(const VolumeReader& reader, const VolumeImage& image, const QString& destination,
                     const Progress& task, ExtractedAccess access)
        : m_reader(reader), m_image(image), m_destination(destination), m_task(task),
          m_keptBits(access == ExtractedAccess::readOnly ? mode_t(01555) : mode_t(01777)) {}

    void run() {
        m_root.reset(
            ::open(QFile::encodeName(m_destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!m_root.isOpen())
            failErrno(localized("Could not open the folder"), m_destination);
        checkEmpty();
        try {
            extractAll();
        } catch (...) {
            m_crew.reset(); // no file is still being written while the folder is emptied
            ExtractedVolume::clear(m_destination);
            throw;
        }
    }

private:
    void checkEmpty() const {
        const std::optional<std::vector<QByteArray>> names = FolderListing::names(m_root.get());
        if (!names)
            failErrno(localized("Could not read the folder"), m_destination);
        if (!names->empty())
            throw HFSPlusError(localized("The folder “%1” is not empty.").arg(m_destination));
    }

    void checkCancelled() const {
        if (m_task.shouldStop())
            throw CancellationError();
    }

    // Called from the crew's threads too.
    void advance(uint64_t bytes) {
        const std::lock_guard lock(m_progressMutex);
        m_done += bytes;
        if (m_total)
            m_task.report(std::min(1.0, double(m_done) / double(m_total)));
        checkCancelled();
    }

    // Opens a folder this extraction made, one name at a time, never through a symbolic link.
    FileDescriptor openFolder(const QByteArray& path) const {
        FileDescriptor current(::dup(m_root.get()));
        if (path.isEmpty())
            return current;
        for (const QByteArray& part : path.split('/')) {
            FileDescriptor next(
                ::openat(current.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next.isOpen())
                failErrno(localized("Could not open the folder"), QString::fromUtf8(path));
            current = std::move(next);
        }
        return current;
    }

    // A value kept beside the manifest: `bytes`, else a resource fork read from the volume (and
    // charged to `shown` piece by piece).
    QString storeValue(const QByteArray* bytes, const ForkData* fork = nullptr, uint32_t forkOwner = 0,
                       const QString& shown = {}) {
        const QString name = QString::number(++m_valueCount);
        FileDescriptor out(::openat(m_values.get(), name.toLatin1().constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.isOpen())
            failErrno(localized("Could not write"), name);
        uint64_t position = 0;
        auto sink = [&](const char* p, size_t n) {
            writeFully(out.get(), p, n, position, name);
            position += n;
        };
        if (bytes)
            sink(bytes->constData(), size_t(bytes->size()));
        else
            m_image.readFork(*fork, forkOwner, kResourceForkType, [&](const char* p, size_t n) {
                charge(n, shown);
                sink(p, n);
                advance(n);
            });
        return name;
    }

    // Adds `bytes` to what the extraction may write, when the volume's size leaves room for them.
    // Only the thread that walks the catalog reserves.
    bool reserve(uint64_t bytes) {
        const uint64_t counted = m_counted.load();
        if (bytes > m_image.info().size - counted)
            return false;
        m_counted.store(counted + bytes);
        return true;
    }

    // Every byte written for the volume's items goes through here first: what an extraction
    // writes can never pass what it counted beforehand, whatever the volume's records say once
    // they are read. Called from the crew's threads too.
    void charge(uint64_t bytes, const QString& shown) {
        if (m_written.fetch_add(bytes) + bytes > m_counted.load())
            damaged(localized("“%1” holds more than its records say").arg(shown));
    }

    // What a file's contents take once written: a compressed one at its decompressed length.
    uint64_t contentsLength(const VolumeItem& item) const {
        const std::optional<QByteArray> compression = m_reader.compressionOf(item);
        if (!compression)
            return item.dataFork.logicalSize + item.resourceFork.logicalSize;
        return CompressedFile::checkedLength(
            *compression, item.resourceFork.logicalSize,
            [&](uint64_t offset, uint32_t size) {
                return m_image.readRange(item.resourceFork, item.forkOwner, kResourceForkType, offset, size);
            },
            QString::fromUtf8(item.path));
    }

    // Attributes go on the Linux item when it takes them, else into the manifest's value files.
    void setAttribute(int fd, const QString& macName, const QByteArray& value,
                      ExtractedVolume::Item& record) {
        if (fd >= 0 && ::fsetxattr(fd, ExtendedAttributes::linuxName(macName).constData(), value.constData(),
                                   size_t(value.size()), 0) == 0)
            return;
        if (fd >= 0 && !valueDoesNotFit(errno))
            failErrno(localized("Could not set an attribute of"), macName);
        record.storedValues[macName] = storeValue(&value);
    }

    void writeData(int out, const VolumeItem& item, const std::optional<QByteArray>& compression) {
        const QString shown = QString::fromUtf8(item.path);
        if (compression) {
            // Stored compressed on the volume: Linux gets the contents, as a Mac shows them.
            uint64_t position = 0;
            CompressedFile::decode(
                *compression, item.resourceFork.logicalSize,
                [&](uint64_t offset, uint32_t size) {
                    return m_image.readRange(item.resourceFork, item.forkOwner, kResourceForkType, offset,
                                             size);
                },
                [&](const char* data, size_t size) {
                    charge(size, shown);
                    writeFully(out, data, size, position, shown);
                    position += size;
                    advance(size);
                },
                shown);
            return;
        }
        m_image.copyFork(item.dataFork, item.forkOwner, kDataForkType, out, shown, [&](uint64_t bytes) {
            charge(bytes, shown);
            advance(bytes);
        });
    }

    void applyMetadata(int fd, const VolumeItem& item, ExtractedVolume::Item& record,
                       bool decompressed = false) {
        const QString shown = QString::fromUtf8(item.path);
        if (!allZero(item.finderInfo))
            setAttribute(fd, kFinderInfo, item.finderInfo, record);
        // A decompressed file leaves its compressed form behind: it is written back uncompressed.
        if (decompressed)
            record.ownerFlags &= uint8_t(~CompressedFile::kCompressedFlag);
        if (item.kind == VolumeItem::Kind::File && item.resourceFork.logicalSize && !decompressed) {
            if (item.resourceFork.logicalSize <= kMaxInlineResourceFork) {
                const QByteArray fork = m_reader.read(item, true);
                charge(uint64_t(fork.size()), shown);
                setAttribute(fd, kResourceFork, fork, record);
                advance(item.resourceFork.logicalSize);
            } else {
                record.storedValues[kResourceFork] =
                    storeValue(nullptr, &item.resourceFork, item.forkOwner, shown);
            }
        }
        for (const auto& [name, value] : m_reader.attributes(item)) {
            if (decompressed && name == CompressedFile::attributeName())
                continue;
            charge(uint64_t(value.size()), shown);
            setAttribute(fd, name, value, record);
        }
    }

    // Where the forks of a file extracted byte for byte lie, with the Linux file as it is now
    // that everything is set; absent when a fork goes on in the extents overflow file.
    static std::optional<ExtractedVolume::PlacedFile> placedFile(int fd, const VolumeItem& item,
                                                                 const QString& shown) {
        auto wholeInItsRecord = [](const ForkData& fork) {
            uint64_t blocks = 0;
            for (const Extent& extent : fork.extents)
                blocks += extent.blockCount;
            return blocks == fork.totalBlocks;
        };
        if (!wholeInItsRecord(item.dataFork) || !wholeInItsRecord(item.resourceFork))
            return std::nullopt;
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            failErrno(localized("Could not read"), shown);
        return ExtractedVolume::PlacedFile{item.dataFork, item.resourceFork,
                                           ExtractedVolume::LinuxIdentity::of(st)};
    }

    // A file whose bytes are still being written: set up once they are all in.
    struct PendingFile {
        FileDescriptor fd;
        const VolumeItem* item = nullptr;
        ExtractedVolume::Item entry;
        bool decompressed = false;
        bool linked = false; // other names share the Linux file
    };

    void finishFile(PendingFile& file) {
        const VolumeItem& item = *file.item;
        const QString shown = QString::fromUtf8(item.path);
        // Set-id bits stay in the manifest: an extracted file never gains them on Linux.
        ::fchmod(file.fd.get(), item.mode & m_keptBits);
        struct timespec times[2];
        itemTimes(item, times);
        ::futimens(file.fd.get(), times);
        // A write-back copies files with several names (their forks are claimed once per name),
        // and each new name changes the Linux file.
        if (!file.decompressed && !file.linked)
            file.entry.placed = placedFile(file.fd.get(), item, shown);
        file.fd = FileDescriptor();
        const std::lock_guard lock(m_manifestMutex);
        m_manifest.items[ExtractedVolume::key(shown)] = std::move(file.entry);
    }

    // An image file is read by each of a crew's threads, a whole file at a time: writing many
    // files from one thread leaves the kernel filling one file's cache at a time. A disk read
    // through its owner expands its chunks in order on every core already, so its files are
    // written here, one after another.
    void extractFile(FileDescriptor fd, const VolumeItem& item, ExtractedVolume::Item entry, bool linked) {
        auto file = std::make_shared<PendingFile>();
        file->fd = std::move(fd);
        file->item = &item;
        file->entry = std::move(entry);
        file->linked = linked;
        const std::optional<QByteArray> compression = m_reader.compressionOf(item);
        file->decompressed = compression.has_value();
        auto work = [this, file, compression] {
            writeData(file->fd.get(), *file->item, compression);
            applyMetadata(file->fd.get(), *file->item, file->entry, file->decompressed);
            finishFile(*file);
        };
        m_crew->add(std::move(work), item.dataFork.logicalSize + item.resourceFork.logicalSize);
    }

    // The first name of a hard-linked file, which later names become Linux hard links to.
    struct FirstName {
        QByteArray folderPath;
        QByteArray name;
        QString key;
    };

    // Makes `name` in `parent` another name of `first`; false where the file system keeps no
    // such links (or no more of them), and the name is to be a copy instead.
    bool linkTo(const FirstName& first, int parent, const QByteArray& name, const QString& shown) const {
        const FileDescriptor folder = openFolder(first.folderPath);
        if (::linkat(folder.get(), first.name.constData(), parent, name.constData(), 0) == 0)
            return true;
        if (errno == EMLINK || errno == EPERM || errno == EXDEV || errno == EOPNOTSUPP || errno == ENOSYS)
            return false;
        failErrno(localized("Could not create"), shown);
    }

    void extractAll() {
        const auto& items = m_image.items();
        const VolumeInfo& info = m_image.info();
        // Everything is counted before anything is written: each file's contents once (the names
        // of a hard-linked file share them, kept as Linux hard links), a compressed file at its
        // decompressed length, and each item's attribute values. No two forks or values share a
        // block (the reader checks), so this passes the volume's size only where decompression
        // would: a small image must not fill the disk.
        std::map<uint32_t, int> names;
        for (const VolumeItem& item : items) {
            if (item.kind == VolumeItem::Kind::File)
                ++names[item.forkOwner];
            if (m_contents.count(item.forkOwner))
                continue;
            const uint64_t contents = item.kind == VolumeItem::Kind::Folder ? 0 : contentsLength(item);
            m_contents[item.forkOwner] = contents;
            const uint64_t attributes = m_image.attributeBytes(item.forkOwner);
            const uint64_t bytes = contents > UINT64_MAX - attributes ? UINT64_MAX : contents + attributes;
            const uint64_t left = info.size - m_counted.load();
            if (!reserve(bytes))
                damaged(localized("“%1” takes %2 bytes once extracted, more than the %3 bytes its volume has "
                                  "left")
                            .arg(item.path.isEmpty() ? QStringLiteral("/") : QString::fromUtf8(item.path))
                            .arg(bytes)
                            .arg(left));
            m_total += contents;
        }

        const QByteArray folder = QFile::encodeName(ExtractedVolume::folderName());
        if (::mkdirat(m_root.get(), folder.constData(), 0700) != 0)
            failErrno(localized("Could not create"), ExtractedVolume::folderName());
        FileDescriptor record(
            ::openat(m_root.get(), folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!record.isOpen() || ::mkdirat(record.get(), "values", 0700) != 0)
            failErrno(localized("Could not create"), ExtractedVolume::folderName());
        m_values.reset(::openat(record.get(), "values", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!m_values.isOpen())
            failErrno(localized("Could not create"), ExtractedVolume::folderName());

        m_manifest.volume.name = info.name;
        m_manifest.volume.size = info.size;
        m_manifest.volume.blockSize = info.blockSize;
        m_manifest.volume.created = info.created;
        m_manifest.volume.caseSensitive = info.caseSensitive;
        m_manifest.volume.nextCatalogID = info.nextCatalogID;
        m_manifest.volume.writeCount = info.writeCount;
        m_manifest.volume.finderInfo = info.finderInfo;
        m_manifest.volume.allocationFile = info.allocationFile;

        // Folders and names are made here, in catalog order; the files' bytes go in beside (or
        // here too, with no threads, for a disk read through its owner).
        m_crew = std::make_unique<TaskCrew>(m_image.readsInParallel() ? TaskCrew::threadsForFiles() : 0);
        QByteArray openPath;
        FileDescriptor parent;
        std::map<uint32_t, FirstName> firstNames;
        std::vector<std::pair<QString, QString>> laterNames; // (key, key of the first name)
        std::set<uint32_t> symlinksMade;                     // by the catalog id whose forks they share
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
                applyMetadata(m_root.get(), item, entry);
                m_manifest.items[QString()] = std::move(entry);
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
            if (!parent.isOpen() || folderPath != openPath) {
                parent = openFolder(folderPath);
                openPath = folderPath;
            }
            const QString shown = QString::fromUtf8(item.path);
            struct timespec times[2];
            itemTimes(item, times);
            if (item.kind == VolumeItem::Kind::Folder) {
                if (::mkdirat(parent.get(), name.constData(), 0700) != 0)
                    failErrno(localized("Could not create"), shown);
                FileDescriptor fd(::openat(parent.get(), name.constData(),
                                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (!fd.isOpen())
                    failErrno(localized("Could not open the folder"), shown);
                applyMetadata(fd.get(), item, entry);
            } else if (item.kind == VolumeItem::Kind::Symlink) {
                const QByteArray target = m_reader.read(item, false, kMaxSymlinkTarget);
                if (target.isEmpty() || target.contains('\0'))
                    damaged(localized("the symbolic link “%1” has no usable target").arg(shown));
                // Each name of a hard-linked symbolic link is a link of its own, its attributes
                // with it: names after the first count again.
                if (!symlinksMade.insert(item.forkOwner).second &&
                    !reserve(m_contents.at(item.forkOwner) + m_image.attributeBytes(item.forkOwner)))
                    damaged(localized("the attributes of “%1” take more space than the volume holds, once "
                                      "for each of its names")
                                .arg(shown));
                charge(uint64_t(target.size()), shown);
                if (::symlinkat(target.constData(), parent.get(), name.constData()) != 0)
                    failErrno(localized("Could not create"), shown);
                advance(uint64_t(target.size()));
                // Linux keeps no user attributes on symbolic links: all of them go to the manifest.
                const char* finder = item.finderInfo.constData();
                if (!(binary::loadBE32(finder) == kSymlinkType &&
                      binary::loadBE32(finder + 4) == kSymlinkCreator && allZero(item.finderInfo.mid(8))) &&
                    !allZero(item.finderInfo))
                    entry.attributes[kFinderInfo] = item.finderInfo;
                for (const auto& [attribute, value] : m_reader.attributes(item)) {
                    charge(uint64_t(value.size()), shown);
                    entry.attributes[attribute] = value;
                }
                ::utimensat(parent.get(), name.constData(), times, AT_SYMLINK_NOFOLLOW);
            } else {
                const bool linked = names[item.forkOwner] > 1;
                const auto first = linked ? firstNames.find(item.forkOwner) : firstNames.end();
                if (first != firstNames.end()) {
                    if (linkTo(first->second, parent.get(), name, shown)) {
                        laterNames.emplace_back(ExtractedVolume::key(shown), first->second.key);
                        const std::lock_guard lock(m_manifestMutex);
                        m_manifest.items[ExtractedVolume::key(shown)] = std::move(entry);
                        continue;
                    }
                    // A copy is written after all: it counts against what the volume holds.
                    if (!reserve(m_contents.at(item.forkOwner) + m_image.attributeBytes(item.forkOwner)))
                        throw HFSPlusError(
                            localized("The hard links of “%1” cannot be made in “%2”, and copies of its file "
                                      "would take more space than the volume holds.")
                                .arg(shown, m_destination));
                } else if (linked) {
                    firstNames[item.forkOwner] = {folderPath, name, ExtractedVolume::key(shown)};
                }
                FileDescriptor fd(::openat(parent.get(), name.constData(),
                                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
                if (!fd.isOpen())
                    failErrno(localized("Could not create"), shown);
                extractFile(std::move(fd), item, std::move(entry), linked);
                continue;
            }
            const std::lock_guard lock(m_manifestMutex);
            m_manifest.items[ExtractedVolume::key(shown)] = std::move(entry);
        }
        parent = FileDescriptor();
        m_crew->finish();
        // Later names share the first one's Linux file, and so the values it keeps beside it.
        for (const auto& [later, firstKey] : laterNames) {
            const ExtractedVolume::Item& firstItem = m_manifest.items.at(firstKey);
            ExtractedVolume::Item& laterItem = m_manifest.items.at(later);
            laterItem.storedValues = firstItem.storedValues;
            laterItem.ownerFlags = firstItem.ownerFlags;
        }

        // Folder modes and dates last, deepest first, so that filling them changed neither.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->kind != VolumeItem::Kind::Folder)
                continue;
            FileDescriptor fd = openFolder(it->path);
            // The root stays writable for its owner: its record is written last, and the attached
            // volume is worked on (or, read-only, sealed by its caller).
            const bool root = it->id == kRootFolderID;
            ::fchmod(fd.get(), root ? (it->mode & 01777) | 0700 : it->mode & m_keptBits);
            struct timespec times[2];
            itemTimes(*it, times);
            ::futimens(fd.get(), times);
        }
        m_manifest.save(m_destination);
        m_task.report(1.0);
    }

    const VolumeReader& m_reader;
    const VolumeImage& m_image;
    QString m_destination;
    const Progress& m_task;
    const mode_t m_keptBits; // of the stored modes, the ones an extracted item gets
    FileDescriptor m_root, m_values;
    ExtractedVolume m_manifest;
    std::mutex m_manifestMutex, m_progressMutex;
    uint64_t m_total = 0, m_done = 0;        // the contents' bytes, for progress
    std::map<uint32_t, uint64_t> m_contents; // what a file's contents take, by the id whose forks they are
    std::atomic<uint64_t> m_counted{0}, m_written{0};
    std::atomic<int> m_valueCount{0};
    std::unique_ptr<TaskCrew> m_crew; // last: its threads stop before the rest goes
};

} // namespace

void extractVolume(const VolumeReader& reader, const VolumeImage& image, const QString& destination,
                   const Progress& task, ExtractedAccess access) {
    VolumeExtraction(reader, image, destination, task, access).run();
}

} // namespace vantle::platform::hfsplus
