#include "Models/AssetID.h"

namespace vantle::AssetID {

bool isValid(const QString& id) {
    if (id.isEmpty() || id == u"." || id == u"..")
        return false;
    return !id.contains(u'/') && !id.contains(QChar(0));
}

} // namespace vantle::AssetID
