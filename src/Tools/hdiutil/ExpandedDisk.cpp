#include "Tools/hdiutil/ExpandedDisk.h"

#include "Platform/Localization.h"
#include "Platform/OwnedWorkFile.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QDir>
#include <QTemporaryFile>

namespace vantle::hdiutil {

void openExpandedDisk(QTemporaryFile& file) {
    const std::optional<QString> folder = platform::OwnedWorkFile::expandedDiskFolder();
    if (folder)
        file.setFileTemplate(platform::OwnedWorkFile::expandedDiskTemplate(*folder));
    if (!folder || !file.open())
        throw CommandError(
            localized("Cannot create a temporary file in \"%1\".").arg(folder.value_or(QDir::tempPath())));
    file.close();
}

} // namespace vantle::hdiutil
