#pragma once

#include "Tools/hdiutil/VolumeBackend.h"

namespace vantle::hdiutil {

// The volumes a Mac makes with "create -fs HFS+": written from a folder, extracted into a mount
// folder, and written back from it. Writing back never touches the image until the new volume
// is complete: it is written into a sibling file holding the same disk around it, which then
// takes the image's place in one rename, so a failure or an interruption leaves the image as it
// was and the mount folder full.
class HFSPlusVolumeBackend : public VolumeBackend {
public:
    void create(const QString& folder, const QString& volumeName, const VolumeRegion& region,
                const Progress& progress) override;
    void extract(const VolumeRegion& region, const QString& folder, const Progress& progress) override;
    // Reads the volume straight from the image's expanded chunks: no temporary disk is written.
    void extract(platform::udif::UDIFReader& image, uint64_t offset, uint64_t length, const QString& folder,
                 const Progress& progress) override;
    void update(const QString& folder, const VolumeRegion& region, const Progress& progress) override;
};

} // namespace vantle::hdiutil
