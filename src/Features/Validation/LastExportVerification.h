#pragma once

#include "Models/DMGProject.h"

#include <QString>

namespace vantle::LastExportVerification {

// Records a validation's outcome in the project's last export: `verified` becomes `passed` when
// the validated file is the last export's file (the same path text); every other project stays
// as it was. Returns whether the project changed.
bool record(DMGProject& project, const QString& validatedPath, bool passed);

} // namespace vantle::LastExportVerification
