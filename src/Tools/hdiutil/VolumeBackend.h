#pragma once

#include "Platform/Progress.h"

#include <QString>
#include <cstdint>

namespace vantle::platform::udif {
class UDIFReader;
}

namespace vantle::hdiutil {

// Where a volume lies: a file holding the disk's bytes verbatim, and the volume's byte range in it.
struct VolumeRegion {
    QString file;
    uint64_t offset = 0;
    uint64_t length = 0;
    // The file is forced to the disk later: its pages are handed to the disk while the volume is
    // still being written, so that wait is short.
    bool flushedAfter = false;
};

// How an attached volume's tree is extracted: to be worked on and written back, or read-only, with
// no write permission below its root (the attach seals the rest).
enum class AttachedAccess { readWrite, readOnly };

// The file-system work behind create, attach and detach: an HFS+ volume written from a folder,
// extracted into a folder, and written back over itself. The commands do everything around
// it (partition map, UDIF container, registry, temporary files).
class VolumeBackend {
public:
    virtual ~VolumeBackend() = default;
    // Writes a new volume named `volumeName` holding the contents of `folder` into the region,
    // which the file already covers; nothing outside the region changes.
    virtual void create(const QString& folder, const QString& volumeName, const VolumeRegion& region,
                        const Progress& progress) = 0;
    // Recreates the volume's tree inside the existing empty folder.
    virtual void extract(const VolumeRegion& region, const QString& folder, AttachedAccess access,
                         const Progress& progress) = 0;
    // The same from an image that does not store its disk verbatim (a compressed one), the volume
    // at `offset` of its disk for `length` bytes. Unless a backend reads the image itself, the
    // disk is expanded once into a temporary file first.
    virtual void extract(platform::udif::UDIFReader& image, uint64_t offset, uint64_t length,
                         const QString& folder, AttachedAccess access, const Progress& progress);
    // Writes the folder's tree back as the region's volume, keeping its name, size, creation
    // date and the catalog ids of items that still exist; the file changes only once the whole
    // new volume is written.
    virtual void update(const QString& folder, const VolumeRegion& region, const Progress& progress) = 0;
};

// The backend the commands use: HFS+ volumes unless a test puts its own in place.
VolumeBackend& volumeBackend();
void setVolumeBackend(VolumeBackend* backend); // null restores the build's own

} // namespace vantle::hdiutil
