#include "Persistence/RegularFile.h"

#include "Platform/ConfinedFile.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace vantle::RegularFile {

bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<QByteArray> read(const QString& path, qint64 maxBytes) {
    // The folders on the way are the caller's choice; only the file itself must be no link.
    const QFileInfo file(path);
    return platform::ConfinedFile::read(file.path(), {file.fileName()}, maxBytes);
}

std::optional<QByteArray> readStart(const QString& path, qsizetype count, qint64 maxBytes) {
    const QFileInfo file(path);
    return platform::ConfinedFile::readStart(file.path(), {file.fileName()}, count, maxBytes);
}

} // namespace vantle::RegularFile
