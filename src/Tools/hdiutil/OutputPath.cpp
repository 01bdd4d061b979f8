#include "Tools/hdiutil/OutputPath.h"

#include "Platform/Localization.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QDir>
#include <QFileInfo>

namespace vantle::hdiutil {

void checkOutputPath(const QString& path, bool overwrite) {
    const QFileInfo output(path);
    if (output.exists() && !overwrite)
        throw CommandError(localized("\"%1\" already exists.").arg(path));
    if (output.isDir())
        throw CommandError(localized("\"%1\" is a folder.").arg(path));
    if (!output.absoluteDir().exists())
        throw CommandError(localized("The folder of \"%1\" does not exist.").arg(path));
}

} // namespace vantle::hdiutil
