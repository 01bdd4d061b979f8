#include "Features/Validation/DiskImageDrop.h"

#include <QFileInfo>

namespace vantle::DiskImageDrop {

std::optional<QString> firstDiskImage(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QFileInfo file(path);
        if (file.suffix().toLower() != QLatin1String("dmg"))
            continue;
        // stat only, never open: QFileInfo follows a link to what it names.
        if (file.exists() && !file.isFile())
            continue;
        return path;
    }
    return std::nullopt;
}

} // namespace vantle::DiskImageDrop
