#include "Tools/hdiutil/VolumeBackend.h"

#include "Platform/UDIF/UDIFReader.h"
#include "Tools/hdiutil/ExpandedDisk.h"
#include "Tools/hdiutil/HFSPlusVolumeBackend.h"

#include <QTemporaryFile>

namespace vantle::hdiutil {

namespace {

HFSPlusVolumeBackend g_hfsPlus;
VolumeBackend* g_backend = &g_hfsPlus;

} // namespace

void VolumeBackend::extract(platform::udif::UDIFReader& image, uint64_t offset, uint64_t length,
                            const QString& folder, AttachedAccess access, const Progress& progress) {
    // Expanded once into a temporary disk the volume reader can seek in.
    QTemporaryFile expanded;
    openExpandedDisk(expanded);
    image.expandTo(expanded.fileName(), progress.part(0, 0.5));
    extract({expanded.fileName(), offset, length}, folder, access, progress.part(0.5, 1));
}

VolumeBackend& volumeBackend() {
    return *g_backend;
}

void setVolumeBackend(VolumeBackend* backend) {
    g_backend = backend ? backend : &g_hfsPlus;
}

} // namespace vantle::hdiutil
