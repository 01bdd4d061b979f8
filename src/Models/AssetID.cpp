#include "Models/AssetID.h"

#include "Platform/PlainFileName.h"

namespace vantle::AssetID {

bool isValid(const QString& id) {
    return platform::isPlainFileName(id);
}

} // namespace vantle::AssetID
