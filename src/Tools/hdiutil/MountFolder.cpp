#include "Tools/hdiutil/MountFolder.h"

#include "Platform/Localization.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace vantle::hdiutil::MountFolder {

QString create() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QDir(runtime).exists() ? runtime : QDir::tempPath()) +
                         QStringLiteral("/vantle-volumes");
    QDir().mkpath(base);
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QTemporaryDir folder(base + QStringLiteral("/volume-XXXXXX"));
    if (!folder.isValid())
        throw CommandError(localized("Cannot create a mount folder in \"%1\".").arg(base));
    folder.setAutoRemove(false);
    return folder.path();
}

bool isEmpty(const QString& path) {
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

bool empty(const QString& path) {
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

} // namespace vantle::hdiutil::MountFolder
