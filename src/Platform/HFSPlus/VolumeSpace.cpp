#include "Platform/HFSPlus/VolumeSpace.h"

#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"
#include "Platform/Localization.h"
#include "Platform/RegularFilesBelow.h"

#include <QFile>
#include <algorithm>

namespace vantle::platform::hfsplus::VolumeSpace {

uint64_t forLength(uint64_t length) {
    return (length + format::kAllocationBlockSize - 1) / format::kAllocationBlockSize *
           format::kAllocationBlockSize;
}

void checkLength(const QString& shown, uint64_t length) {
    if (length > kLongestFile)
        throw HFSPlusError(
            localized("“%1” is %2 bytes long; an HFS+ volume holds no file longer than %3 bytes.")
                .arg(shown)
                .arg(length)
                .arg(kLongestFile));
}

qint64 ofFiles(const QString& folder, const std::function<bool()>& isCancelled) {
    const qsizetype prefix = QFile::encodeName(folder).size() + 1;
    return RegularFilesBelow::total(
        folder,
        [prefix](const QByteArray& path, const struct stat& file) {
            checkLength(QFile::decodeName(path.mid(prefix)), uint64_t(file.st_size));
            return std::max(qint64(forLength(uint64_t(file.st_size))), qint64(file.st_blocks) * 512);
        },
        isCancelled);
}

} // namespace vantle::platform::hfsplus::VolumeSpace
