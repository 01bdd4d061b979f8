#include "Tools/hdiutil/VolumeBackend.h"

#include "Tools/hdiutil/HFSPlusVolumeBackend.h"

namespace vantle::hdiutil {

namespace {

HFSPlusVolumeBackend g_hfsPlus;
VolumeBackend* g_backend = &g_hfsPlus;

} // namespace

VolumeBackend& volumeBackend() {
    return *g_backend;
}

void setVolumeBackend(VolumeBackend* backend) {
    g_backend = backend ? backend : &g_hfsPlus;
}

} // namespace vantle::hdiutil
