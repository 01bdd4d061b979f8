#include "Platform/Localization.h"
#include "Platform/OwnedWorkFile.h"
#include "Platform/UDIF/GUIDPartitionLayout.h"
#include "Platform/UDIF/ImageFormat.h"
#include "Platform/UDIF/RawFile.h"
#include "Platform/UDIF/UDIFWriter.h"
#include "Tools/hdiutil/AttachmentRegistry.h"
#include "Tools/hdiutil/Commands.h"
#include "Tools/hdiutil/OutputPath.h"
#include "Tools/hdiutil/ToolOutput.h"
#include "Tools/hdiutil/VolumeBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sys/stat.h>

namespace vantle::hdiutil::Commands {

using namespace platform::udif;

int create(const CreateArguments& arguments) {
    const auto format = formatFromCode(arguments.format);
    if (!format)
        throw UsageError(localized("create: unknown format \"%1\".").arg(arguments.format));
    const QFileInfo source(arguments.sourceFolder);
    if (!source.isDir())
        throw CommandError(localized("The source folder \"%1\" does not exist.").arg(arguments.sourceFolder));
    const QFileInfo output(arguments.output);
    checkOutputPath(arguments.output, arguments.overwrite);
    // Work files that killed runs left beside the image they were making.
    platform::OwnedWorkFile::removeAbandoned(output.absolutePath());
    const platform::OwnedWorkFile::FolderNote note(output.absolutePath());
    // An attached image is still in use: its detach would write the old volume over the new one.
    if (output.exists()) {
        const QString image = AttachmentRegistry::canonical(arguments.output);
        for (const Attachment& attachment : AttachmentRegistry().all())
            if (attachment.image == image)
                throw CommandError(localized("\"%1\" is attached at \"%2\"; detach it first.")
                                       .arg(arguments.output, attachment.mountPoint));
    }

    ToolOutput out(arguments.puppetStrings);
    const auto progress = out.progress();
    out.percent(0);
    // The disk: a partition map, the volume, and the map's backup at the end.
    const GUIDPartitionLayout layout(arguments.sizeBytes);
    // Only a read/write image that takes the place of another is synced before its rename: its
    // pages go to the disk while it is written, so that wait is short. A new image is left to the
    // system's write-back, like any new file; the disk of other formats is a scratch file.
    struct stat existing {};
    const bool flushedAfter =
        *format == ImageFormat::UDRW &&
        ::lstat(QFile::encodeName(output.absoluteFilePath()).constData(), &existing) == 0;
    const auto writeDisk = [&](const QString& diskFile, const Progress& volumeProgress) {
        {
            RawFile raw(diskFile, RawFile::Mode::ReadWrite);
            const QByteArray head = layout.head();
            const QByteArray tail = layout.tail();
            raw.write(0, head.constData(), size_t(head.size()));
            raw.write(layout.tailOffset(), tail.constData(), size_t(tail.size()));
        }
        volumeBackend().create(source.absoluteFilePath(), arguments.volumeName,
                               {diskFile, layout.volumeOffset(), layout.volumeBytes(), flushedAfter},
                               volumeProgress);
    };
    if (*format == ImageFormat::UDRW) {
        // A read/write image stores its disk verbatim: the volume is written into the image itself.
        UDIFWriter::writeReadWrite(layout.diskBytes(), layout.entries(), arguments.output,
                                   [&](const QString& diskFile) { writeDisk(diskFile, progress); });
    } else {
        // Other formats are made from the disk grown in a hidden sibling of the output, removed
        // whatever happens.
        QTemporaryFile disk(
            platform::OwnedWorkFile::besideTemplate(output.absoluteFilePath(), QStringLiteral("disk")));
        if (!disk.open())
            throw CommandError(localized("Cannot create a work file beside \"%1\": %2")
                                   .arg(arguments.output, disk.errorString()));
        writeDisk(disk.fileName(), progress.part(0, 0.6));
        RawFile raw(disk.fileName());
        WriteOptions options;
        options.format = *format;
        UDIFWriter::write(raw, layout.entries(), arguments.output, options, progress.part(0.6, 1));
    }
    out.percent(1);
    out.line(QStringLiteral("created: ") + output.absoluteFilePath());
    return 0;
}

} // namespace vantle::hdiutil::Commands
