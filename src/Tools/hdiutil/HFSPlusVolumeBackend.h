#pragma once

#include "Tools/hdiutil/VolumeBackend.h"

namespace vantle::hdiutil {

// The volumes a Mac makes with "create -fs HFS+": written from a folder, extracted into a mount
// folder, and written back from it. Writing back never loses the old volume before the new one
// is complete: in place, copy-on-write, when the image still holds the volume that was extracted
// and the changes fit in its free blocks; otherwise into a sibling file holding the same disk
// around it, which then takes the image's place in one rename. A failure or an interruption
// leaves the mount folder full and the image holding the old volume or the new one.
class HFSPlusVolumeBackend : public VolumeBackend {
public:
    void create(const QString& folder, const QString& volumeName, const VolumeRegion& region,
                const Progress& progress) override;
    void extract(const VolumeRegion& region, const QString& folder, AttachedAccess access,
                 const Progress& progress) override;
    // Reads the volume straight from the image's expanded chunks: no temporary disk is written.
    void extract(platform::udif::UDIFReader& image, uint64_t offset, uint64_t length, const QString& folder,
                 AttachedAccess access, const Progress& progress) override;
    void update(const QString& folder, const VolumeRegion& region, const Progress& progress) override;
};

} // namespace vantle::hdiutil
