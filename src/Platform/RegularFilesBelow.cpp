/*
 * Sums a caller's measure over a folder tree with a stack of paths instead of recursion, so depth
 * costs heap memory and not call stack. A folder popped from the stack pushes its names, and a
 * regular file goes to the measure; the order of visits is not sorted.
 */
#include "Platform/RegularFilesBelow.h"

#include "Platform/FileDescriptor.h"
#include "Platform/FolderListing.h"

#include <QFile>
#include <fcntl.h>
#include <optional>
#include <vector>

namespace vantle::platform::RegularFilesBelow {

namespace {

// How many items the walk enumerates between two looks at cancellation.
constexpr int kItemsBetweenCancelChecks = 256;

} // namespace

qint64 total(const QString& folder,
             const std::function<qint64(const QByteArray& path, const struct stat& file)>& measure,
             const std::function<bool()>& isCancelled) {
    qint64 sum = 0;
    int sinceCheck = 0;
    std::vector<QByteArray> pending;
    // Opened without O_NOFOLLOW, so a link given as the folder itself is followed, unlike links
    // found below it.
    const FileDescriptor root(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::optional<std::vector<QByteArray>> top =
        root.isOpen() ? FolderListing::names(root.get()) : std::nullopt;
    for (const QByteArray& name : top.value_or(std::vector<QByteArray>()))
        pending.push_back(QFile::encodeName(folder) + '/' + name);
    while (!pending.empty()) {
        const QByteArray path = std::move(pending.back());
        pending.pop_back();
        // The first question comes at the 256th item, so a smaller tree is summed without asking.
        if (++sinceCheck == kItemsBetweenCancelChecks) {
            sinceCheck = 0;
            if (isCancelled && isCancelled())
                break;
        }
        struct stat status {};
        // lstat describes a link itself, which is neither a directory nor a regular file, so it
        // falls through both branches below.
        if (::lstat(path.constData(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            for (const QByteArray& name : FolderListing::names(path).value_or(std::vector<QByteArray>()))
                pending.push_back(path + '/' + name);
        } else if (S_ISREG(status.st_mode)) {
            sum += measure(path, status);
        }
    }
    return sum;
}

} // namespace vantle::platform::RegularFilesBelow
