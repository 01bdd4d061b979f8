#include "Platform/AppBundleFolder.h"

#include <QDir>
#include <QFileInfo>

namespace vantle::platform::AppBundleFolder {

namespace {

// `path` absolute and clean, with every symbolic link in its existing part resolved; the
// components that do not exist yet are appended as written.
QString resolvedAsFarAsItExists(const QString& path) {
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString missing;
    while (!QFileInfo::exists(existing) && existing != QStringLiteral("/")) {
        const QFileInfo item(existing);
        missing.prepend(QLatin1Char('/') + item.fileName());
        existing = item.path();
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = existing;
    if (resolved == QStringLiteral("/"))
        resolved.clear(); // the components that follow bring their own separators
    return missing.isEmpty() && resolved.isEmpty() ? QStringLiteral("/") : resolved + missing;
}

} // namespace

bool hasAppName(const QString& name) {
    return name.endsWith(QStringLiteral(".app"), Qt::CaseInsensitive) && name.size() > 4;
}

std::optional<QString> enclosing(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const QString resolved = resolvedAsFarAsItExists(path);
    const QStringList parts = resolved.split(QLatin1Char('/'));
    QString prefix;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        prefix += QLatin1Char('/') + part;
        // Only a folder is a bundle: a plain file named "x.app" holds nothing to protect, and a
        // name that does not exist yet is not a bundle but a name the user typed.
        if (hasAppName(part) && QFileInfo(prefix).isDir())
            return prefix;
    }
    return std::nullopt;
}

} // namespace vantle::platform::AppBundleFolder
