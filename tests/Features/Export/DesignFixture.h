#pragma once

#include "DMGEngine/BuildRequest.h"

#include <QColor>
#include <QString>
#include <optional>

namespace vantle::test {

// A small app bundle "Foo.app" with its own one-colour icon, in `folder`. Returns its path, or an
// empty text when it could not be written.
QString makeSmallApp(const QString& folder, const QColor& iconColour = QColor(40, 120, 220));

// A build of that app into `output` with a design of known size, icon and label sizes and item
// positions, and no volume name of its own (the app's name is used).
BuildRequest designedRequest(const QString& app, const QString& output);

// That design as the project "Foo" of a small app made in `folder`, exporting into the folder
// "Exports" made beside it; nothing when either could not be made.
std::optional<DMGProject> projectExportingFoo(const QString& folder);

} // namespace vantle::test
