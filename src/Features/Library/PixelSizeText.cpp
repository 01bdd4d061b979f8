#include "Features/Library/PixelSizeText.h"

#include "Platform/Localization.h"

namespace vantle {

QString pixelSizeText(const LibraryAsset& asset) {
    return localized("%1 × %2 px").arg(asset.pixelWidth).arg(asset.pixelHeight);
}

} // namespace vantle
