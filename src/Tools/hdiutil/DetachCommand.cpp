#include "Tools/hdiutil/Commands.h"

#include "Platform/Localization.h"
#include "Platform/UDIF/PartitionMap.h"
#include "Platform/UDIF/UDIFError.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Tools/hdiutil/AttachmentRegistry.h"
#include "Tools/hdiutil/MountFolder.h"
#include "Tools/hdiutil/ToolOutput.h"
#include "Tools/hdiutil/VolumeBackend.h"

#include <QFileInfo>

namespace vantle::hdiutil::Commands {

using namespace platform::udif;

namespace {

// Writes the mount folder back as the volume of the read/write image.
void writeBack(const Attachment& attachment, const Progress& progress) {
    UDIFReader reader(attachment.image);
    const auto inPlace = reader.inPlaceOffset();
    const auto volume = PartitionMap::hfsVolume(reader);
    if (!inPlace || !volume)
        throw CommandError(localized("\"%1\" is no longer a read/write image with an HFS+ volume.").arg(attachment.image));
    volumeBackend().update(attachment.mountPoint, {attachment.image, *inPlace + volume->offset, volume->length}, progress);
}

} // namespace

int detach(const DetachArguments& arguments) {
    AttachmentRegistry registry;
    const auto attachment = registry.find(arguments.mountPoint);
    if (!attachment)
        throw CommandError(localized("\"%1\" is not attached.").arg(arguments.mountPoint));
    ToolOutput out(false);
    if (!attachment->readOnly) {
        try {
            writeBack(*attachment, out.progress());
        } catch (const std::exception& error) {
            if (!arguments.force)
                throw;
            // -force ends the attachment even when the volume cannot be written back; say so.
            MountFolder::empty(attachment->mountPoint);
            registry.release(attachment->mountPoint);
            const auto* known = dynamic_cast<const Error*>(&error);
            const QString why = known ? known->message() : QString::fromLocal8Bit(error.what());
            throw CommandError(why + QLatin1Char(' ') + localized("The attachment was ended and its changes discarded."));
        }
    }
    // A read-only attachment is discarded: the image was never opened for writing.
    if (!MountFolder::empty(attachment->mountPoint) && !arguments.force)
        throw CommandError(localized("Cannot empty the mount folder \"%1\".").arg(attachment->mountPoint));
    registry.release(attachment->mountPoint);
    out.line(localized("\"%1\" ejected.").arg(attachment->mountPoint));
    return 0;
}

} // namespace vantle::hdiutil::Commands
