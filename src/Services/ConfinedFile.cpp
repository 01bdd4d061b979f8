#include "Services/ConfinedFile.h"

#include "Platform/FileDescriptor.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::ConfinedFile {

namespace {

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The folder reached through all components but the last, each step refusing links.
FileDescriptor openFolder(const QString& root, const QStringList& components) {
    FileDescriptor folder(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QString& component : components) {
        if (!folder.isOpen() || !isPlainName(component))
            return {};
        folder = FileDescriptor(::openat(folder.get(), QFile::encodeName(component).constData(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return folder;
}

} // namespace

std::optional<QByteArray> read(const QString& root, const QStringList& components, qint64 largest) {
    if (components.isEmpty() || !isPlainName(components.last()))
        return std::nullopt;
    const FileDescriptor folder = openFolder(root, components.mid(0, components.size() - 1));
    if (!folder.isOpen())
        return std::nullopt;
    // O_NONBLOCK: a FIFO placed there must not hold the reader; it is refused below anyway.
    const FileDescriptor file(::openat(folder.get(), QFile::encodeName(components.last()).constData(),
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > largest)
        return std::nullopt;
    QByteArray bytes(qsizetype(status.st_size), '\0');
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::nullopt;
        done += count;
    }
    return bytes;
}

bool isFolder(const QString& root, const QStringList& components) {
    return !components.isEmpty() && openFolder(root, components).isOpen();
}

} // namespace vantle::ConfinedFile
