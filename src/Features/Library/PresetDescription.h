#pragma once

#include "Models/ExportSettings.h"
#include "Platform/UserFolders.h"

#include <QString>

namespace vantle::PresetDescription {

// The one line under a saved preset's name, its parts joined by " · ": the format (the
// compression's title for a compressed image, the format's title otherwise), the destination
// with the home folder as "~" when one is set, then "checksum" and "mount test" when those
// checks are on. The names and the volume icon are left out: applying keeps the project's names.
QString describe(const ExportSettings& settings, const QString& home = platform::UserFolders::home());

} // namespace vantle::PresetDescription
