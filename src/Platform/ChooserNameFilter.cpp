#include "Platform/ChooserNameFilter.h"

#include <QMimeDatabase>

namespace vantle::platform {

QString chooserNameFilter(const QString& title, const QStringList& mimeTypes) {
    const QMimeDatabase database;
    QStringList patterns;
    for (const QString& name : mimeTypes) {
        const QMimeType type = database.mimeTypeForName(name);
        if (type.isValid())
            patterns += type.globPatterns();
    }
    patterns.removeDuplicates();
    return title + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace vantle::platform
