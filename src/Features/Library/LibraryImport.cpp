#include "Features/Library/LibraryImport.h"

#include "Platform/Localization.h"

namespace vantle::LibraryImport {

QString failureLine(const QStringList& failedFileNames) {
    if (failedFileNames.isEmpty())
        return {};
    return localized("Could not import: ") + failedFileNames.join(QStringLiteral(", "));
}

DroppedFiles droppedFiles(const QList<QUrl>& urls) {
    DroppedFiles dropped;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
            dropped.paths << url.toLocalFile();
            continue;
        }
        // Named like a file that failed, by its last part; an address without one by itself.
        const QString name = url.fileName();
        dropped.refused << (name.isEmpty() ? url.toDisplayString() : name);
    }
    return dropped;
}

} // namespace vantle::LibraryImport
