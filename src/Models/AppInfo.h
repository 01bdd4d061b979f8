#pragma once

#include "Models/AppReference.h"

#include <QByteArray>
#include <optional>

namespace vantle {

// An inspected app bundle, as the app-bundle inspector hands it to `DMGProject::setApp`. It is
// never stored and never compared.
struct AppInfo {
    AppReference reference;
    std::optional<QByteArray> iconPNG; // the app's icon as a 512 × 512 PNG, when one could be made
};

} // namespace vantle
