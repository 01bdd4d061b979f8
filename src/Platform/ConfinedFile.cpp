#include "Platform/ConfinedFile.h"

#include "Platform/FileDescriptor.h"
#include "Platform/PlainFileName.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vantle::platform::ConfinedFile {

namespace {

// The folder reached through all components, each step refusing links.
FileDescriptor openFolder(const QString& root, const QStringList& components) {
    FileDescriptor folder(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QString& component : components) {
        if (!folder.isOpen() || !isPlainFileName(component))
            return {};
        folder = FileDescriptor(::openat(folder.get(), QFile::encodeName(component).constData(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return folder;
}

// The regular file reached from `root` through `components`, open for reading, and its size;
// nothing when read() would refuse it.
std::optional<std::pair<FileDescriptor, qint64>>
openRegularFile(const QString& root, const QStringList& components, qint64 largest) {
    if (components.isEmpty() || !isPlainFileName(components.last()))
        return std::nullopt;
    const FileDescriptor folder = openFolder(root, components.mid(0, components.size() - 1));
    if (!folder.isOpen())
        return std::nullopt;
    // O_NOFOLLOW refuses a link; O_NONBLOCK keeps a FIFO from stalling the open, and fstat on
    // the open descriptor judges the very file that is read.
    FileDescriptor file(::openat(folder.get(), QFile::encodeName(components.last()).constData(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        return std::nullopt;
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > largest)
        return std::nullopt;
    return std::pair(std::move(file), qint64(st.st_size));
}

// Reads on from where the file stands until its end, or until `content` holds `limit` bytes;
// false on a read error.
bool readUpTo(const FileDescriptor& file, QByteArray& content, qint64 limit) {
    char buffer[64 * 1024];
    while (content.size() < limit) {
        const qint64 wanted = std::min<qint64>(qint64(sizeof buffer), limit - content.size());
        const ssize_t got = ::read(file.get(), buffer, size_t(wanted));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    return true;
}

} // namespace

std::optional<QByteArray> read(const QString& root, const QStringList& components, qint64 largest) {
    const auto opened = openRegularFile(root, components, largest);
    if (!opened)
        return std::nullopt;
    QByteArray content;
    content.reserve(qsizetype(opened->second));
    // One byte past the cap tells a file that grew while it was read.
    const qint64 limit = std::min(largest, std::numeric_limits<qint64>::max() - 1) + 1;
    if (!readUpTo(opened->first, content, limit) || content.size() > largest)
        return std::nullopt;
    return content;
}

std::optional<QByteArray> readStart(const QString& root, const QStringList& components, qsizetype count,
                                    qint64 largest) {
    const auto opened = openRegularFile(root, components, largest);
    if (!opened)
        return std::nullopt;
    QByteArray content;
    if (!readUpTo(opened->first, content, std::max<qsizetype>(count, 0)))
        return std::nullopt;
    return content;
}

bool isFolder(const QString& root, const QStringList& components) {
    return !components.isEmpty() && openFolder(root, components).isOpen();
}

} // namespace vantle::platform::ConfinedFile
