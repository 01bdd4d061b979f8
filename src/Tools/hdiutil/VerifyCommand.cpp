#include "Platform/Localization.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Tools/hdiutil/Commands.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QFileInfo>

namespace vantle::hdiutil::Commands {

using namespace platform::udif;

int verify(const VerifyArguments& arguments) {
    if (!QFileInfo::exists(arguments.image))
        throw CommandError(localized("No such file: \"%1\".").arg(arguments.image));
    ToolOutput out(arguments.puppetStrings);
    UDIFReader reader(arguments.image);
    if (reader.isRaw()) {
        // A raw disk stores no checksum, so there is nothing to compare; the Mac says so and succeeds.
        out.percent(1);
        out.line(
            localized(
                "hdiutil: verify: \"%1\" is a raw disk image with no checksum; there is nothing to verify.")
                .arg(arguments.image));
        return 0;
    }
    out.percent(0);
    reader.verify(out.progress());
    out.percent(1);
    if (reader.trailer().masterChecksumType == ImageTrailer::kChecksumNone)
        out.line(localized("hdiutil: verify: \"%1\" has no checksum; all its chunks are readable.")
                     .arg(arguments.image));
    else
        out.line(localized("hdiutil: verify: checksum of \"%1\" is VALID").arg(arguments.image));
    return 0;
}

} // namespace vantle::hdiutil::Commands
