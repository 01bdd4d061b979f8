#include "Platform/UserTemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform::UserTemporaryFolder {

namespace {

constexpr mode_t kPrivateMode = 0700;

// Makes the folder when missing; then accepts it only as a real folder of ours, closed to others.
bool ensurePrivateFolder(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), kPrivateMode) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    if (::lstat(encoded.constData(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    if ((status.st_mode & 0777) != kPrivateMode && ::chmod(encoded.constData(), kPrivateMode) != 0)
        return false;
    return true;
}

} // namespace

std::optional<QString> path() {
    const QString folder = QDir::tempPath() + QStringLiteral("/vantle-") + QString::number(::getuid());
    if (!ensurePrivateFolder(folder))
        return std::nullopt;
    return folder;
}

std::optional<QString> subfolder(const QString& name) {
    const std::optional<QString> base = path();
    if (!base)
        return std::nullopt;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    QString folder = *base;
    for (const QString& part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QChar(0)))
            return std::nullopt;
        folder += QLatin1Char('/') + part;
        if (!ensurePrivateFolder(folder))
            return std::nullopt;
    }
    return folder;
}

} // namespace vantle::platform::UserTemporaryFolder
