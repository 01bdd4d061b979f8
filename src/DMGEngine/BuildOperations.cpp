#include "DMGEngine/BuildOperations.h"

#include "CanvasEngine/BackgroundRenderer.h"
#include "DMGEngine/AttachedVolumeFacts.h"
#include "DMGEngine/DiskImageOperations.h"
#include "Platform/HFSPlus/VolumeSpace.h"

namespace vantle {

BuildOperations BuildOperations::standard() {
    BuildOperations operations;
    operations.writeFinderBackground = BackgroundRenderer::writeFinderBackground;
    operations.writeVolumeIcon = DMGBuilder::writeVolumeIcon;
    operations.spaceOnVolume = [](const QString& folder, const CancellationToken& cancellation) {
        return platform::hfsplus::VolumeSpace::ofFiles(folder,
                                                       [cancellation] { return cancellation.isCancelled(); });
    };
    operations.originalAppVerifies = DMGBuilder::originalAppVerifies;
    operations.inspectMountedVolume = DMGBuilder::inspectMountedVolume;
    operations.volumeFacts = DMGBuilder::attachedVolumeFacts();
    return operations;
}

} // namespace vantle
