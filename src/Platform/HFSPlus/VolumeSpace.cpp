#include "Platform/HFSPlus/VolumeSpace.h"

#include "Platform/HFSPlus/HFSPlusFormat.h"
#include "Platform/RegularFilesBelow.h"

#include <algorithm>

namespace vantle::platform::hfsplus::VolumeSpace {

uint64_t forLength(uint64_t length) {
    return (length + format::kAllocationBlockSize - 1) / format::kAllocationBlockSize *
           format::kAllocationBlockSize;
}

qint64 ofFiles(const QString& folder, const std::function<bool()>& isCancelled) {
    return RegularFilesBelow::total(
        folder,
        [](const struct stat& file) {
            return std::max(qint64(forLength(uint64_t(file.st_size))), qint64(file.st_blocks) * 512);
        },
        isCancelled);
}

} // namespace vantle::platform::hfsplus::VolumeSpace
