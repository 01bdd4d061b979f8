#include "Tools/hdiutil/MountFolder.h"

#include "Platform/FileDescriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/Localization.h"
#include "Platform/TaskCrew.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle::hdiutil::MountFolder {

namespace {

QString base() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QDir(runtime).exists()
                ? runtime
                : QDir::tempPath()) +
           QStringLiteral("/vantle-volumes");
}

} // namespace

QString create() {
    const QString base = MountFolder::base();
    QDir().mkpath(base);
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QTemporaryDir folder(base + QStringLiteral("/volume-XXXXXX"));
    if (!folder.isValid())
        throw CommandError(localized("Cannot create a mount folder in \"%1\".").arg(base));
    folder.setAutoRemove(false);
    return folder.path();
}

bool isChosenByTool(const QString& path) {
    const QFileInfo folder(path);
    return folder.fileName().startsWith(QLatin1String("volume-")) &&
           QFileInfo(folder.absolutePath()).canonicalFilePath() == QFileInfo(base()).canonicalFilePath();
}

bool isEmpty(const QString& path) {
    // A folder that cannot be read is not known to be empty: an attach would extract over what
    // it holds. The mount point may be reached through a link the caller named, as in empty().
    const FileDescriptor folder(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return false;
    const std::optional<std::vector<QByteArray>> names = platform::FolderListing::names(folder.get());
    return names.has_value() && names->empty();
}

namespace {

// Removes the files and links below `folder` (whose own names are `names`) on the crew's threads,
// opening each folder up first and never following a link, and lists the folders below it, each
// before its own. Unlinking is mostly the kernel dropping the files' cached pages, which a few
// threads do side by side. Clears `ok` when anything stays, a folder that cannot be listed too.
void removeFiles(const QByteArray& folder, const std::optional<std::vector<QByteArray>>& names,
                 TaskCrew& crew, std::vector<QByteArray>& folders, std::atomic<bool>& ok) {
    if (!names) {
        ok = false;
        return;
    }
    for (const QByteArray& name : *names) {
        QByteArray path = folder + '/' + name;
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0) {
            if (errno != ENOENT)
                ok = false;
        } else if (S_ISDIR(info.st_mode)) {
            if ((info.st_mode & S_IRWXU) != S_IRWXU)
                ::chmod(path.constData(), (info.st_mode & 07777) | S_IRWXU);
            folders.push_back(path);
            removeFiles(path, platform::FolderListing::names(path), crew, folders, ok);
        } else {
            crew.add(
                [path = std::move(path), &ok] {
                    if (::unlink(path.constData()) != 0)
                        ok = false;
                },
                uint64_t(info.st_size));
        }
    }
}

bool removeContents(const QByteArray& folder, const std::optional<std::vector<QByteArray>>& names) {
    std::atomic<bool> ok = true;
    std::vector<QByteArray> folders;
    {
        TaskCrew crew(TaskCrew::threadsForFiles());
        removeFiles(folder, names, crew, folders, ok);
        crew.finish();
    }
    // Deepest first, now that their files are gone.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        if (::rmdir(it->constData()) != 0)
            ok = false;
    return ok;
}

} // namespace

bool empty(const QString& path) {
    // The mount point itself is the one the caller named, maybe through a link; nothing in it is.
    const QByteArray folder = QFile::encodeName(path);
    const FileDescriptor root(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.isOpen())
        return errno == ENOENT; // a mount folder someone removed holds nothing any more
    struct stat info {};
    if (::fstat(root.get(), &info) == 0 && (info.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(root.get(), (info.st_mode & 07777) | S_IRWXU);
    return removeContents(folder, platform::FolderListing::names(root.get()));
}

} // namespace vantle::hdiutil::MountFolder
