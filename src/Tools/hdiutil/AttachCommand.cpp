#include "Platform/Localization.h"
#include "Platform/ProcessOwner.h"
#include "Platform/PropertyListData.h"
#include "Platform/PropertyListTree.h"
#include "Platform/UDIF/PartitionMap.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Tools/hdiutil/AttachmentRegistry.h"
#include "Tools/hdiutil/Commands.h"
#include "Tools/hdiutil/ExpandedDisk.h"
#include "Tools/hdiutil/MountFolder.h"
#include "Tools/hdiutil/SealedTree.h"
#include "Tools/hdiutil/ToolOutput.h"
#include "Tools/hdiutil/VolumeBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <plist/plist.h>
#include <unistd.h>

namespace vantle::hdiutil::Commands {

using namespace platform::udif;

namespace {

QByteArray entitiesPlist(const QString& mountPoint) {
    plist_t entity = plist_new_dict();
    plist_dict_set_item(entity, "content-hint", plist_new_string("Apple_HFS"));
    plist_dict_set_item(entity, "mount-point", plist_new_string(mountPoint.toUtf8().constData()));
    plist_dict_set_item(entity, "potentially-mountable", plist_new_bool(1));
    plist_dict_set_item(entity, "volume-kind", plist_new_string("hfs"));
    plist_t entities = plist_new_array();
    plist_array_append_item(entities, entity);
    const platform::PropertyListTree root(plist_new_dict());
    plist_dict_set_item(root.get(), "system-entities", entities);
    return platform::PropertyListData::xml(root.get());
}

// The application this attachment is made for, when it named itself; none otherwise.
platform::ProcessOwner requestingApplication() {
    const QString stamp = qEnvironmentVariable(platform::kApplicationOwnerVariable);
    if (stamp.isEmpty())
        return {};
    const std::optional<platform::ProcessOwner> owner = platform::ProcessOwner::fromStamp(stamp);
    if (!owner)
        throw CommandError(localized("%1 is not a process stamp (pid-start time-boot id): \"%2\".")
                               .arg(QLatin1String(platform::kApplicationOwnerVariable), stamp));
    // An attachment for an application already gone would be ended by the next run of the tool.
    if (!owner->isRunning())
        throw CommandError(localized("%1 names a process that is not running: \"%2\".")
                               .arg(QLatin1String(platform::kApplicationOwnerVariable), stamp));
    return *owner;
}

} // namespace

int attach(const AttachArguments& arguments) {
    const platform::ProcessOwner requester = requestingApplication();
    if (!QFileInfo(arguments.image).isFile())
        throw CommandError(localized("No such file: \"%1\".").arg(arguments.image));
    const bool chosenHere = arguments.mountPoint.isEmpty();
    if (!chosenHere && !QFileInfo(arguments.mountPoint).isDir())
        throw CommandError(
            localized("The mount point \"%1\" is not an existing folder.").arg(arguments.mountPoint));
    if (!chosenHere && !MountFolder::isEmpty(arguments.mountPoint))
        throw CommandError(
            localized("The mount point \"%1\" is not empty or cannot be read.").arg(arguments.mountPoint));

    ToolOutput out(arguments.puppetStrings);
    const auto progress = out.progress();
    UDIFReader reader(arguments.image);
    // A compressed image is checked while it is expanded below, each chunk expanded once.
    const bool verifyWhileExpanding = arguments.verify && !reader.verbatimOffset();
    if (arguments.verify && !verifyWhileExpanding)
        reader.verify(progress.part(0, 0.3));
    const auto volume = PartitionMap::hfsVolume(reader);
    if (!volume && PartitionMap::holdsAPFS(reader))
        throw CommandError(
            localized("\"%1\" holds an APFS volume; APFS volumes cannot be read here.").arg(arguments.image));
    if (!volume)
        throw CommandError(localized("\"%1\" holds no HFS+ volume.").arg(arguments.image));
    // Only a read/write image, which stores its disk verbatim, can take changes; others (a
    // compressed image, a raw disk) attach read-only, as the Mac attaches them.
    const bool readOnly = arguments.readOnly || !reader.inPlaceOffset();
    const auto verbatim = reader.verbatimOffset();
    // Detach replaces the image with its written-back copy, which the folder's permissions
    // allow even for a file its owner locked: refuse here, as writing it in place would.
    if (!readOnly && ::access(QFile::encodeName(arguments.image).constData(), W_OK) != 0)
        throw CommandError(
            localized("\"%1\" cannot be written; attach it with -readonly.").arg(arguments.image));

    const QString mountPoint =
        chosenHere ? MountFolder::create() : AttachmentRegistry::canonical(arguments.mountPoint);
    AttachmentRegistry registry;
    Attachment attachment;
    attachment.image = arguments.image;
    attachment.mountPoint = mountPoint;
    attachment.readOnly = readOnly;
    attachment.ownerPID = platform::ProcessOwner::current().pid;
    attachment.ownerStartTime = platform::ProcessOwner::current().startTime;
    attachment.ownerBootID = platform::ProcessOwner::current().bootID;
    // Only an application that asked ends its attachments by going: the program that started
    // this tool may be a shell or a script that exits at once, long before the volume is used.
    attachment.requester = requester;
    try {
        registry.claim(attachment);
    } catch (...) {
        if (chosenHere)
            QDir().rmdir(mountPoint);
        throw;
    }
    const AttachedAccess access = readOnly ? AttachedAccess::readOnly : AttachedAccess::readWrite;
    try {
        if (verbatim) {
            volumeBackend().extract(
                {QFileInfo(arguments.image).absoluteFilePath(), *verbatim + volume->offset, volume->length},
                mountPoint, access, progress.part(0.3, 1));
        } else if (verifyWhileExpanding) {
            // Expanded once into a temporary disk the volume reader can seek in, its checksums
            // checked in the same pass, so each chunk is expanded only once.
            QTemporaryFile expanded;
            openExpandedDisk(expanded);
            reader.expandTo(expanded.fileName(), progress.part(0.3, 0.6), true);
            volumeBackend().extract({expanded.fileName(), volume->offset, volume->length}, mountPoint, access,
                                    progress.part(0.6, 1));
        } else {
            volumeBackend().extract(reader, volume->offset, volume->length, mountPoint, access,
                                    progress.part(0.3, 1));
        }
        // A read-only volume takes no writes, as on a Mac; what is changed anyway is told at detach.
        registry.markAttached(mountPoint, readOnly ? SealedTree::seal(mountPoint) : QByteArray());
    } catch (...) {
        MountFolder::empty(mountPoint);
        registry.release(mountPoint);
        if (chosenHere)
            QDir().rmdir(mountPoint);
        throw;
    }
    out.percent(1);
    if (arguments.plist)
        out.raw(entitiesPlist(mountPoint));
    else
        out.line(QStringLiteral("Apple_HFS\t") + mountPoint);
    return 0;
}

} // namespace vantle::hdiutil::Commands
