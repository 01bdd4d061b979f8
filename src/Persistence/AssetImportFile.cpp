#include "Persistence/AssetImportFile.h"

#include "Persistence/DecodedPictureFile.h"

#include <QFileInfo>

namespace vantle {

AssetImportFile AssetImportFile::read(const QString& path) {
    AssetImportFile file;
    file.fileName = QFileInfo(path).fileName();
    // Only the size of the picture is kept: the library stores the bytes, never the pixels.
    if (std::optional<DecodedPictureFile> picture = DecodedPictureFile::read(path)) {
        file.bytes = std::move(picture->bytes);
        file.pixelSize = picture->image.size();
    }
    return file;
}

} // namespace vantle
