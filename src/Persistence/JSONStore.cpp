#include "Persistence/JSONStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace vantle::JSONStore {

bool saveBytes(const QByteArray& json, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(json) != json.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool isPresent(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString keepAside(const QString& path) {
    if (!isPresent(path))
        return {};
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString counter = attempt == 1 ? QString() : QStringLiteral(" %1").arg(attempt);
        const QString aside = info.path() + QLatin1Char('/') + base + QStringLiteral(" (damaged ") + stamp +
                              counter + QLatin1Char(')') + suffix;
        // Never over an earlier damaged copy: each one may be all that is left of a library.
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

bool clearUndecodable(const QString& path, bool& undecodable) {
    if (!undecodable)
        return true;
    if (keepAside(path).isEmpty() && QFileInfo(path).exists())
        return false;
    undecodable = false;
    return true;
}

} // namespace vantle::JSONStore
