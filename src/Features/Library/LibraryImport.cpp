#include "Features/Library/LibraryImport.h"

#include "Platform/Localization.h"

namespace vantle::LibraryImport {

QString failureLine(const AssetLibrary::Added& notAdded, const QStringList& refused) {
    const QStringList names = notAdded.unreadableFileNames + notAdded.unsavedFileNames + refused;
    if (names.isEmpty())
        return {};
    QString line = localized("Could not import: ") + names.join(QStringLiteral(", "));
    if (notAdded.saveError)
        line += QStringLiteral(". ") + notAdded.saveError->message();
    return line;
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
