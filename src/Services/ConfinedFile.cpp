#include "Services/ConfinedFile.h"

#include "Persistence/RegularFile.h"
#include "Platform/FileDescriptor.h"
#include "Platform/PlainFileName.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>

namespace vantle::ConfinedFile {

namespace {

// The folder reached through all components but the last, each step refusing links.
FileDescriptor openFolder(const QString& root, const QStringList& components) {
    FileDescriptor folder(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QString& component : components) {
        if (!folder.isOpen() || !platform::isPlainFileName(component))
            return {};
        folder = FileDescriptor(::openat(folder.get(), QFile::encodeName(component).constData(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return folder;
}

} // namespace

std::optional<QByteArray> read(const QString& root, const QStringList& components, qint64 largest) {
    if (components.isEmpty() || !platform::isPlainFileName(components.last()))
        return std::nullopt;
    if (components.size() > 1 && !openFolder(root, components.mid(0, components.size() - 1)).isOpen())
        return std::nullopt;
    // The folders on the way are no links; the file itself is opened without following one.
    return RegularFile::read(QDir(root).filePath(components.join(QLatin1Char('/'))), largest);
}

bool isFolder(const QString& root, const QStringList& components) {
    return !components.isEmpty() && openFolder(root, components).isOpen();
}

} // namespace vantle::ConfinedFile
