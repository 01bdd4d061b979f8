#include "DMGEngine/BuildOperations.h"

#include "AppBundle/AppInspector.h"
#include "CanvasEngine/BackgroundRenderer.h"
#include "DMGEngine/AttachedVolumeFacts.h"
#include "DMGEngine/DiskImageOperations.h"

namespace vantle {

BuildOperations BuildOperations::standard() {
    BuildOperations operations;
    operations.writeFinderBackground = BackgroundRenderer::writeFinderBackground;
    operations.writeVolumeIcon = DMGBuilder::writeVolumeIcon;
    operations.directorySize = [](const QString& folder, const CancellationToken& cancellation) {
        return AppInspector::directorySize(folder, [cancellation] { return cancellation.isCancelled(); });
    };
    operations.originalAppVerifies = DMGBuilder::originalAppVerifies;
    operations.inspectMountedVolume = DMGBuilder::inspectMountedVolume;
    operations.volumeFacts = DMGBuilder::attachedVolumeFacts();
    return operations;
}

} // namespace vantle
