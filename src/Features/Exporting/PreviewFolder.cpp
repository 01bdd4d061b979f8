#include "Features/Exporting/PreviewFolder.h"

#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "Platform/CancellationError.h"
#include "Platform/CanonicalPath.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/ProcessOwner.h"
#include "Platform/UserTemporaryFolder.h"
#include "Tools/hdiutil/AttachmentRegistry.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle::PreviewFolder {

namespace {

const QString kFolderName = QStringLiteral("Vantle Previews");
const QString kRunPrefix = QStringLiteral("Run ");

// Removes the entry `name` of the open folder `parent`. A symbolic link is removed itself, never
// followed; a folder is opened without following a link (so one swapped in meanwhile is not
// entered) and emptied first, on the file system of `device` only. False when something is left.
bool removeEntry(int parent, const QByteArray& name, dev_t device, const CancellationToken& cancellation) {
    if (cancellation.isCancelled())
        return false;
    if (::unlinkat(parent, name.constData(), 0) == 0 || errno == ENOENT)
        return true;
    if (errno != EISDIR)
        return false;
    const FileDescriptor folder(
        ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!folder.isOpen() || ::fstat(folder.get(), &status) != 0 || status.st_dev != device)
        return false;
    if ((status.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(folder.get(), (status.st_mode & 07777) | S_IRWXU);
    // A folder that cannot be listed to its end is not emptied and stays.
    const std::optional<std::vector<QByteArray>> entries = platform::FolderListing::names(folder.get());
    if (!entries)
        return false;
    bool complete = true;
    for (const QByteArray& entry : *entries)
        complete = removeEntry(folder.get(), entry, device, cancellation) && complete;
    return complete && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
}

// The base folder, opened without following a link, with its file system.
struct OpenBase {
    FileDescriptor folder;
    dev_t device = 0;
};

std::optional<OpenBase> openBase() {
    const std::optional<QString> folder = base();
    if (!folder)
        return std::nullopt;
    OpenBase opened{FileDescriptor(
        ::open(QFile::encodeName(*folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))};
    struct stat status {};
    if (!opened.folder.isOpen() || ::fstat(opened.folder.get(), &status) != 0)
        return std::nullopt;
    opened.device = status.st_dev;
    return opened;
}

const std::optional<QString>& thisRunsName() {
    static const std::optional<QString> name = [] {
        const QString stamp = platform::ProcessOwner::current().stamp();
        // Without a whole stamp, no later start could tell this run's folder abandoned.
        return platform::ProcessOwner::fromStamp(stamp) ? std::optional<QString>(kRunPrefix + stamp)
                                                        : std::nullopt;
    }();
    return name;
}

// Detaches the volumes still attached from an image in an abandoned run's folder, whether that
// folder is still there or not: an attach its run had started may have finished after the folder
// was removed. Answers the run folders whose image a live tool is still attaching (they must stay
// until the next run); none when cancelled.
std::optional<QSet<QString>> detachAbandonedVolumes(const QString& previews,
                                                    const CancellationToken& cancellation) {
    QSet<QString> busy;
    const QString prefix = platform::canonicalPath(previews) + QLatin1Char('/');
    for (const hdiutil::Attachment& attachment : hdiutil::AttachmentRegistry().all()) {
        if (!attachment.image.startsWith(prefix))
            continue;
        const QString inside = attachment.image.mid(prefix.size());
        const QString run = inside.section(QLatin1Char('/'), 0, 0);
        if (!inside.contains(QLatin1Char('/')) || !isAbandoned(run))
            continue;
        // The tool that attaches it outlived its run and is still reading the image: detaching or
        // removing the image now would race it. The next run finds the volume attached.
        if (attachment.state == hdiutil::Attachment::State::Attaching && attachment.attacherRuns()) {
            busy.insert(run);
            continue;
        }
        try {
            // Forced: the run that attached it is gone and nobody looks at the volume any more.
            ProcessRunner::run(ToolPaths::kHdiutil,
                               {QStringLiteral("detach"), attachment.mountPoint, QStringLiteral("-force")},
                               {}, cancellation);
        } catch (const CancellationError&) {
            return std::nullopt;
        } catch (const std::exception&) {
            continue;
        }
        // The tool chose the folder when it attached the image and leaves it empty on detach.
        QDir().rmdir(attachment.mountPoint);
    }
    return busy;
}

} // namespace

std::optional<QString> base() {
    return platform::UserTemporaryFolder::subfolder(kFolderName);
}

std::optional<QString> ofThisRun() {
    const std::optional<QString>& name = thisRunsName();
    if (!name)
        return std::nullopt;
    return platform::UserTemporaryFolder::subfolder(kFolderName + QLatin1Char('/') + *name);
}

std::optional<QString> runFolderName(qint64 pid) {
    const std::optional<platform::ProcessOwner> owner = platform::ProcessOwner::of(pid);
    if (!owner)
        return std::nullopt;
    return kRunPrefix + owner->stamp();
}

bool isAbandoned(const QString& name) {
    return name.startsWith(kRunPrefix) && platform::ProcessOwner::isGone(name.mid(kRunPrefix.size()));
}

bool removeThisRun() {
    const std::optional<QString>& name = thisRunsName();
    const std::optional<OpenBase> previews = openBase();
    if (!name || !previews)
        return false;
    return removeEntry(previews->folder.get(), QFile::encodeName(*name), previews->device,
                       CancellationToken());
}

QStringList removeAbandonedRuns(const CancellationToken& cancellation) {
    const std::optional<QString> folder = base();
    if (!folder)
        return {};
    const std::optional<QSet<QString>> attaching = detachAbandonedVolumes(*folder, cancellation);
    if (!attaching)
        return {};
    const std::optional<OpenBase> previews = openBase();
    if (!previews)
        return {};
    QStringList removed;
    const std::optional<std::vector<QByteArray>> entries =
        platform::FolderListing::names(previews->folder.get());
    for (const QByteArray& entry : entries.value_or(std::vector<QByteArray>())) {
        const QString name = QFile::decodeName(entry);
        if (!isAbandoned(name) || attaching->contains(name))
            continue;
        // Only folders are runs' folders: a file or link of that name is not ours.
        struct stat status {};
        if (::fstatat(previews->folder.get(), entry.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(status.st_mode))
            continue;
        if (removeEntry(previews->folder.get(), entry, previews->device, cancellation))
            removed.append(*folder + QLatin1Char('/') + name);
        if (cancellation.isCancelled())
            break;
    }
    return removed;
}

} // namespace vantle::PreviewFolder
