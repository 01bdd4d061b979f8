#include "Features/Exporting/AbandonedWorkFolders.h"

#include "DMGEngine/BuildCleanup.h"
#include "DMGEngine/MountTracker.h"
#include "DMGEngine/WorkFolderName.h"
#include "Platform/CanonicalPath.h"
#include "Platform/OwnedWorkFile.h"
#include "Platform/UserTemporaryFolder.h"
#include "Tools/hdiutil/AttachmentRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>
#include <optional>
#include <vector>

namespace vantle::AbandonedWorkFolders {

QStringList remove(const CancellationToken& cancellation) {
    // The start's sweep and each export's do the same: two at once would eject and remove the same
    // folders side by side.
    static std::mutex sweeping;
    const std::unique_lock sweep(sweeping, std::try_to_lock);
    if (!sweep.owns_lock())
        return {};
    // What killed tools left elsewhere: images half written beside the user's, unfinished records.
    platform::OwnedWorkFile::removeAbandonedInNotedFolders();
    try {
        hdiutil::AttachmentRegistry().removeUnfinishedRecords();
    } catch (const std::exception&) {
    }
    const std::optional<QString> temporary = platform::UserTemporaryFolder::path();
    if (!temporary)
        return {};
    // The registry names mount points by their canonical paths.
    const QString root = platform::canonicalPath(*temporary);
    const QStringList names =
        QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    std::optional<std::vector<hdiutil::Attachment>> attachments;
    QStringList removed;
    for (const QString& name : names) {
        if (cancellation.isCancelled())
            break;
        if (!WorkFolderName::isAbandoned(name))
            continue;
        if (!attachments)
            attachments = hdiutil::AttachmentRegistry().all();
        const QString folder = root + QLatin1Char('/') + name;
        MountTracker mounts;
        bool attaching = false;
        for (const hdiutil::Attachment& attachment : *attachments) {
            // A build attaches inside its folder, a validation at the folder itself.
            if (attachment.mountPoint != folder &&
                !attachment.mountPoint.startsWith(folder + QLatin1Char('/')))
                continue;
            // A tool that outlived its run still reads the image and writes the mount folder.
            if (attachment.state == hdiutil::Attachment::State::Attaching && attachment.attacherRuns())
                attaching = true;
            mounts.add(attachment.mountPoint);
        }
        if (attaching)
            continue;
        // The build's own clean-up, as the dead run would have done it at its end.
        if (DMGBuilder::cleanup(folder, mounts, false).isEmpty() && !QFileInfo::exists(folder))
            removed.append(folder);
    }
    return removed;
}

} // namespace vantle::AbandonedWorkFolders
