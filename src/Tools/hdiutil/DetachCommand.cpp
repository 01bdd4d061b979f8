#include "Tools/hdiutil/Commands.h"

#include "Platform/Localization.h"
#include "Tools/hdiutil/AttachmentRegistry.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace vantle::hdiutil::Commands {

namespace {

// Leaves the mount folder present and empty. Folders extracted from a volume may lack write
// permission, so they are opened up first; symbolic links are removed, never followed.
bool emptyFolder(const QString& path) {
    QDirIterator folders(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString folder = folders.next();
        if (!folders.fileInfo().isSymLink())
            QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ok = true;
    const QDir root(path);
    for (const QFileInfo& entry : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.isDir() && !entry.isSymLink())
            ok = QDir(entry.filePath()).removeRecursively() && ok;
        else
            ok = QFile::remove(entry.filePath()) && ok;
    }
    return ok;
}

} // namespace

int detach(const DetachArguments& arguments) {
    AttachmentRegistry registry;
    const auto attachment = registry.find(arguments.mountPoint);
    if (!attachment)
        throw CommandError(localized("\"%1\" is not attached.").arg(arguments.mountPoint));
    if (!attachment->readOnly) {
        const QString why = localized("Writing a volume back into its image is not available yet in this build.");
        if (!arguments.force)
            throw CommandError(why);
        // -force ends the attachment even when the volume cannot be written back; say so.
        emptyFolder(attachment->mountPoint);
        registry.release(attachment->mountPoint);
        throw CommandError(why + QLatin1Char(' ') + localized("The attachment was ended and its changes discarded."));
    }
    // A read-only attachment is discarded: the image was never opened for writing.
    const bool emptied = emptyFolder(attachment->mountPoint);
    if (!emptied && !arguments.force)
        throw CommandError(localized("Cannot empty the mount folder \"%1\".").arg(attachment->mountPoint));
    registry.release(attachment->mountPoint);
    ToolOutput(false).line(localized("\"%1\" ejected.").arg(attachment->mountPoint));
    return 0;
}

} // namespace vantle::hdiutil::Commands
