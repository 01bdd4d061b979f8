#include "Tools/hdiutil/VolumeBackend.h"

#include "Platform/Localization.h"
#include "Tools/hdiutil/ToolOutput.h"

namespace vantle::hdiutil {

namespace {

class UnavailableBackend : public VolumeBackend {
public:
    void create(const QString&, const QString&, const VolumeRegion&, const platform::udif::Progress&) override {
        throw CommandError(localized("Creating an HFS+ volume is not available yet in this build."));
    }
    void extract(const VolumeRegion&, const QString&, const platform::udif::Progress&) override {
        throw CommandError(localized("Attaching an HFS+ volume is not available yet in this build."));
    }
    void update(const QString&, const VolumeRegion&, const platform::udif::Progress&) override {
        throw CommandError(localized("Writing a volume back into its image is not available yet in this build."));
    }
};

UnavailableBackend g_unavailable;
VolumeBackend* g_backend = &g_unavailable;

} // namespace

VolumeBackend& volumeBackend() {
    return *g_backend;
}

void setVolumeBackend(VolumeBackend* backend) {
    g_backend = backend ? backend : &g_unavailable;
}

} // namespace vantle::hdiutil
