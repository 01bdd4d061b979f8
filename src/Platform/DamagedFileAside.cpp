#include "Platform/DamagedFileAside.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace vantle::platform {

QString setDamagedFileAside(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString counter = attempt == 1 ? QString() : QStringLiteral(" %1").arg(attempt);
        const QString aside = info.path() + QLatin1Char('/') + base + QStringLiteral(" (damaged ") + stamp +
                              counter + QLatin1Char(')') + suffix;
        if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD,
                        QFile::encodeName(aside).constData(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EINVAL && !QFileInfo::exists(aside) &&
            ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
            return aside; // a file system without RENAME_NOREPLACE
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace vantle::platform
