#include "Platform/AbbreviatedPath.h"

namespace vantle::platform {

QString abbreviatedPath(const QString& path, const QString& home) {
    QString folder = home;
    // "$HOME" may be written with a trailing slash; it names the same folder.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // A root home folder would turn every absolute path into "~/…", which helps nobody.
    if (!folder.startsWith(QLatin1Char('/')) || folder == QLatin1String("/"))
        return path;
    if (path == folder)
        return QStringLiteral("~");
    if (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'))
        return QLatin1Char('~') + path.mid(folder.size());
    return path;
}

} // namespace vantle::platform
