#include "Tools/hdiutil/VolumeBackend.h"

#include "Platform/Localization.h"
#include "Platform/OwnedWorkFile.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Tools/hdiutil/HFSPlusVolumeBackend.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QDir>
#include <QTemporaryFile>

namespace vantle::hdiutil {

namespace {

HFSPlusVolumeBackend g_hfsPlus;
VolumeBackend* g_backend = &g_hfsPlus;

} // namespace

void VolumeBackend::extract(platform::udif::UDIFReader& image, uint64_t offset, uint64_t length,
                            const QString& folder, AttachedAccess access, const Progress& progress) {
    // Expanded once into a temporary disk the volume reader can seek in.
    QTemporaryFile expanded(platform::OwnedWorkFile::expandedDiskTemplate());
    if (!expanded.open())
        throw CommandError(localized("Cannot create a temporary file in \"%1\".").arg(QDir::tempPath()));
    expanded.close();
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
