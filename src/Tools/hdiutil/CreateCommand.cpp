#include "Tools/hdiutil/Commands.h"

#include "Platform/Localization.h"
#include "Platform/UDIF/ImageFormat.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QFileInfo>

namespace vantle::hdiutil::Commands {

int create(const CreateArguments& arguments) {
    if (!platform::udif::formatFromCode(arguments.format))
        throw UsageError(localized("create: unknown format \"%1\".").arg(arguments.format));
    const QFileInfo source(arguments.sourceFolder);
    if (!source.isDir())
        throw CommandError(localized("The source folder \"%1\" does not exist.").arg(arguments.sourceFolder));
    const QFileInfo output(arguments.output);
    if (output.exists() && !arguments.overwrite)
        throw CommandError(localized("\"%1\" already exists.").arg(arguments.output));
    if (output.isDir())
        throw CommandError(localized("\"%1\" is a folder.").arg(arguments.output));
    throw CommandError(localized("Creating an HFS+ volume is not available yet in this build."));
}

} // namespace vantle::hdiutil::Commands
