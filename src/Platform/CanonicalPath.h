#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace vantle::platform {

// One spelling for every way of naming a file: symlinks, "..", "." and a trailing slash resolved;
// a path that does not exist (yet) is made absolute and clean instead.
inline QString canonicalPath(const QString& path) {
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
}

} // namespace vantle::platform
