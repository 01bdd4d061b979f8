#pragma once

#include <QString>

namespace vantle {

// Asset ids key the pictures of a design and become file names in a project package's "Assets"
// folder, so only a plain file name is an asset id: an id read from a file must never name a
// place outside that folder.
namespace AssetID {

// The key of the app's icon in a project's assets.
inline const QString kAppIcon = QStringLiteral("app-icon");

// Not empty, no "/" and no NUL, and neither "." nor "..".
bool isValid(const QString& id);

} // namespace AssetID
} // namespace vantle
