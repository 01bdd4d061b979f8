#include "Platform/HFSPlus/VolumeExtraction.h"

#include "Platform/ExtendedAttributes.h"
#include "Platform/HFSPlus/CompressedFile.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/VolumeImage.h"
#include "Platform/HFSPlus/VolumeReader.h"
#include "Platform/Localization.h"

#include <QFile>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace vantle::platform::hfsplus {

using namespace format;

namespace {

constexpr uint64_t kMaxSymlinkTarget = 4096;
constexpr size_t kCopyChunk = VolumeImage::kCopyChunk;
const QString kDecmpfs = QStringLiteral("com.apple.decmpfs");

[[noreturn]] void damaged(const QString& what) {
    VolumeImage::damaged(what);
}
[[noreturn]] void failErrno(const QString& what, const QString& path) {
    VolumeImage::failErrno(what, path);
}

// Errors that mean "this value does not fit on this Linux item" rather than a real failure.
bool valueDoesNotFit(int code) {
    return code == E2BIG || code == ENOSPC || code == ERANGE || code == EOPNOTSUPP || code == EPERM;
}

bool allZero(const QByteArray& bytes) {
    return bytes.count('\0') == bytes.size();
}

class VolumeExtraction {
public:
    VolumeExtraction(const VolumeReader& reader, const VolumeImage& state, const QString& destination,
                     const Progress& task)
        : reader(reader), s(state), destination(destination), task(task) {}

    void run() {
        root = FileDescriptor(
            ::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (root.get() < 0)
            failErrno(localized("Could not open the folder"), destination);
        checkEmpty();
        try {
            extractAll();
        } catch (...) {
            ExtractedVolume::clear(destination);
            throw;
        }
    }

private:
    void checkEmpty() {
        const int copy = ::dup(root.get());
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
        if (task.shouldStop())
            throw CancellationError();
    }

    void advance(uint64_t bytes) {
        done += bytes;
        if (total)
            task.report(std::min(1.0, double(done) / double(total)));
        checkCancelled();
    }

    // Opens a folder this extraction made, one name at a time, never through a symbolic link.
    FileDescriptor openFolder(const QByteArray& path) const {
        FileDescriptor current(::dup(root.get()));
        if (path.isEmpty())
            return current;
        for (const QByteArray& part : path.split('/')) {
            FileDescriptor next(
                ::openat(current.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (next.get() < 0)
                failErrno(localized("Could not open the folder"), QString::fromUtf8(path));
            current = std::move(next);
        }
        return current;
    }

    QString storeValue(const QByteArray* bytes, const ForkData* fork, uint32_t forkOwner) {
        const QString name = QString::number(++valueCount);
        FileDescriptor out(::openat(values.get(), name.toLatin1().constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.get() < 0)
            failErrno(localized("Could not write"), name);
        auto sink = [&](const char* p, size_t n) {
            while (n) {
                const ssize_t w = ::write(out.get(), p, n);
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
        for (const VolumeImage::ExtentRun& run : s.extentsOf(item.dataFork, item.forkOwner, 0)) {
            uint64_t length = std::min<uint64_t>(remaining, run.blockCount * s.info.blockSize);
            loff_t from = loff_t(s.base + run.startBlock * s.info.blockSize);
            while (length) {
                const size_t chunk = size_t(std::min<uint64_t>(length, kCopyChunk));
                loff_t to = loff_t(written);
                ssize_t n = buffer.empty() ? ::copy_file_range(s.image.get(), &from, out, &to, chunk, 0) : -1;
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
        if (::mkdirat(root.get(), folder.constData(), 0700) != 0)
            failErrno(localized("Could not create"), ExtractedVolume::folderName());
        FileDescriptor record(
            ::openat(root.get(), folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (record.get() < 0 || ::mkdirat(record.get(), "values", 0700) != 0)
            failErrno(localized("Could not create"), ExtractedVolume::folderName());
        values =
            FileDescriptor(::openat(record.get(), "values", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (values.get() < 0)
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
        FileDescriptor parent;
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
                applyMetadata(root.get(), item, entry);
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
            if (parent.get() < 0 || folderPath != openPath) {
                parent = openFolder(folderPath);
                openPath = folderPath;
            }
            const QString shown = QString::fromUtf8(item.path);
            if (item.kind == VolumeItem::Kind::Folder) {
                if (::mkdirat(parent.get(), name.constData(), 0700) != 0)
                    failErrno(localized("Could not create"), shown);
                FileDescriptor fd(
                    ::openat(parent.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (fd.get() < 0)
                    failErrno(localized("Could not open the folder"), shown);
                applyMetadata(fd.get(), item, entry);
            } else if (item.kind == VolumeItem::Kind::Symlink) {
                const QByteArray target = reader.read(item, false, kMaxSymlinkTarget);
                if (target.isEmpty() || target.contains('\0'))
                    damaged(localized("the symbolic link “%1” has no usable target").arg(shown));
                if (::symlinkat(target.constData(), parent.get(), name.constData()) != 0)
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
                ::utimensat(parent.get(), name.constData(), times, AT_SYMLINK_NOFOLLOW);
            } else {
                FileDescriptor fd(::openat(parent.get(), name.constData(),
                                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
                if (fd.get() < 0)
                    failErrno(localized("Could not create"), shown);
                const std::optional<QByteArray> compression = reader.compressionOf(item);
                writeData(fd.get(), item, compression);
                applyMetadata(fd.get(), item, entry, compression.has_value());
                // Set-id bits stay in the manifest: an extracted file never gains them on Linux.
                ::fchmod(fd.get(), item.mode & 01777);
                const struct timespec times[2] = {
                    {time_t(int64_t(item.accessed) - kSecondsFrom1904To1970), 0},
                    {time_t(int64_t(item.contentModified) - kSecondsFrom1904To1970), 0}};
                ::futimens(fd.get(), times);
            }
            manifest.items[ExtractedVolume::key(shown)] = std::move(entry);
        }
        parent = FileDescriptor();

        // Folder modes and dates last, deepest first, so that filling them changed neither.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->kind != VolumeItem::Kind::Folder)
                continue;
            FileDescriptor fd = openFolder(it->path);
            // The root stays writable for its owner: the attached volume is worked on.
            ::fchmod(fd.get(), (it->mode & 01777) | (it->id == kRootFolderID ? 0700 : 0));
            const struct timespec times[2] = {
                {time_t(int64_t(it->accessed) - kSecondsFrom1904To1970), 0},
                {time_t(int64_t(it->contentModified) - kSecondsFrom1904To1970), 0}};
            ::futimens(fd.get(), times);
        }
        manifest.save(destination);
        task.report(1.0);
    }

    const VolumeReader& reader;
    const VolumeImage& s;
    QString destination;
    const Progress& task;
    FileDescriptor root, values;
    ExtractedVolume manifest;
    uint64_t total = 0, done = 0;
    int valueCount = 0;
};

} // namespace

void extractVolume(const VolumeReader& reader, const VolumeImage& image, const QString& destination,
                   const Progress& task) {
    VolumeExtraction(reader, image, destination, task).run();
}

} // namespace vantle::platform::hfsplus
