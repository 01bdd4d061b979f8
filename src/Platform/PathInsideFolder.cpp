#include "Platform/PathInsideFolder.h"

#include <QFileInfo>

namespace vantle::platform {

bool isBelow(const QString& folder, const QString& path) {
    if (folder.isEmpty())
        return false;
    // The root folder is the one resolved path that already ends in a separator.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.size() > prefix.size() && path.startsWith(prefix);
}

std::optional<QString> resolvedPathInside(const QString& folder, const QString& path) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty() || !isBelow(root, resolved))
        return std::nullopt;
    return resolved;
}

} // namespace vantle::platform
