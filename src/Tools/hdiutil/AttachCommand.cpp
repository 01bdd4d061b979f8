#include "Tools/hdiutil/Commands.h"

#include "Platform/Localization.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QFileInfo>

namespace vantle::hdiutil::Commands {

int attach(const AttachArguments& arguments) {
    if (!QFileInfo::exists(arguments.image))
        throw CommandError(localized("No such file: \"%1\".").arg(arguments.image));
    if (!arguments.mountPoint.isEmpty() && !QFileInfo(arguments.mountPoint).isDir())
        throw CommandError(localized("The mount point \"%1\" is not an existing folder.").arg(arguments.mountPoint));
    // Opening the image proves it is one this tool can read before anything else happens.
    platform::udif::UDIFReader reader(arguments.image);
    throw CommandError(localized("Attaching an HFS+ volume is not available yet in this build."));
}

} // namespace vantle::hdiutil::Commands
