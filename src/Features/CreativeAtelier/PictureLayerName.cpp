/*
 * Derives an image layer's name from its path, preferring the library's name when the path leads
 * to a stored asset.
 */
#include "Features/CreativeAtelier/PictureLayerName.h"

#include "Persistence/AssetLibrary.h"

#include <QFileInfo>

namespace vantle::PictureLayerName {

QString fromPath(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString forFile(const QString& path, const AssetLibrary* library) {
    if (library) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        for (const LibraryAsset& asset : library->assets()) {
            // canonicalFilePath() is empty for a file that does not exist; without this check two
            // missing files would match.
            if (!canonical.isEmpty() && QFileInfo(library->fileURL(asset)).canonicalFilePath() == canonical)
                return asset.name;
        }
    }
    return fromPath(path);
}

} // namespace vantle::PictureLayerName
