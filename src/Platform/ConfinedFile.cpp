#include "Platform/ConfinedFile.h"

#include "Platform/FileDescriptor.h"
#include "Platform/PlainFileName.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

std::optional<QByteArray> read(const QString& root, const QStringList& components, qint64 largest) {
    if (components.isEmpty() || !isPlainFileName(components.last()))
        return std::nullopt;
    const FileDescriptor folder = openFolder(root, components.mid(0, components.size() - 1));
    if (!folder.isOpen())
        return std::nullopt;
    // O_NOFOLLOW refuses a link; O_NONBLOCK keeps a FIFO from stalling the open, and fstat on
    // the open descriptor judges the very file that is read.
    const FileDescriptor file(::openat(folder.get(), QFile::encodeName(components.last()).constData(),
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        return std::nullopt;
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > largest)
        return std::nullopt;
    QByteArray content;
    content.reserve(qsizetype(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        if (content.size() + got > largest) // it grew while it was read
            return std::nullopt;
        content.append(buffer, got);
    }
    return content;
}

bool isFolder(const QString& root, const QStringList& components) {
    return !components.isEmpty() && openFolder(root, components).isOpen();
}

} // namespace vantle::platform::ConfinedFile
