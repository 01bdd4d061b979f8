#pragma once

#include "Persistence/LibraryAsset.h"

#include <QString>

namespace vantle {

// A library picture's size as its tiles show it: "1320 × 800 px".
QString pixelSizeText(const LibraryAsset& asset);

} // namespace vantle
