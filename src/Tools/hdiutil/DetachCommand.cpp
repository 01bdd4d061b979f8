#include "Platform/Localization.h"
#include "Platform/OwnedWorkFile.h"
#include "Platform/UDIF/PartitionMap.h"
#include "Platform/UDIF/UDIFError.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Tools/hdiutil/AttachmentRegistry.h"
#include "Tools/hdiutil/Commands.h"
#include "Tools/hdiutil/MountFolder.h"
#include "Tools/hdiutil/SealedTree.h"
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
        throw CommandError(
            localized("\"%1\" is no longer a read/write image with an HFS+ volume.").arg(attachment.image));
    volumeBackend().update(attachment.mountPoint,
                           {attachment.image, *inPlace + volume->offset, volume->length}, progress);
}

} // namespace

int detach(const DetachArguments& arguments) {
    AttachmentRegistry registry;
    const auto attachment = registry.find(arguments.mountPoint);
    if (!attachment)
        throw CommandError(localized("\"%1\" is not attached.").arg(arguments.mountPoint));
    // Work files of earlier write-backs of this image that were killed.
    platform::OwnedWorkFile::removeAbandoned(QFileInfo(attachment->image).absolutePath());
    const platform::OwnedWorkFile::FolderNote note(QFileInfo(attachment->image).absolutePath());
    ToolOutput out(false);
    // A detach interrupted after its write-back left part of the folder: what is left is no
    // longer the volume, and the image already holds it; only the emptying is finished.
    if (!attachment->readOnly && attachment->state != Attachment::State::WrittenBack) {
        try {
            writeBack(*attachment, out.progress());
            registry.markWrittenBack(attachment->mountPoint);
        } catch (const std::exception& error) {
            if (!arguments.force)
                throw;
            // -force ends the attachment even when the volume cannot be written back; say so.
            MountFolder::empty(attachment->mountPoint);
            registry.release(attachment->mountPoint);
            const auto* known = dynamic_cast<const Error*>(&error);
            const QString why = known ? known->message() : QString::fromLocal8Bit(error.what());
            throw CommandError(why + QLatin1Char(' ') +
                               localized("The attachment was ended and its changes discarded."));
        }
    }
    // A read-only attachment is discarded: the image was never opened for writing. Changes made
    // in it all the same are lost, which is said (a Mac would have refused them).
    if (attachment->readOnly && !attachment->treeFingerprint.isEmpty() &&
        SealedTree::fingerprint(attachment->mountPoint) != attachment->treeFingerprint)
        out.warning(localized("Changes made in \"%1\" were discarded: \"%2\" is attached read-only.")
                        .arg(attachment->mountPoint, attachment->image));
    if (!MountFolder::empty(attachment->mountPoint) && !arguments.force)
        throw CommandError(localized("Cannot empty the mount folder \"%1\".").arg(attachment->mountPoint));
    registry.release(attachment->mountPoint);
    out.line(localized("\"%1\" ejected.").arg(attachment->mountPoint));
    return 0;
}

} // namespace vantle::hdiutil::Commands
