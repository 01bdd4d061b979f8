#pragma once

#include "Models/DMGProject.h"

#include <QString>

namespace vantle::SigningRecords {

// A signing of `dmgPath` succeeded: when it is the last export's file (the same path text), the
// export is signed and no longer notarized, since the ticket belonged to the signature it
// replaced. Returns whether the project changed.
bool recordSigned(DMGProject& project, const QString& dmgPath);

// A notarization with stapling of `dmgPath` succeeded: the last export of that file is notarized.
bool recordNotarized(DMGProject& project, const QString& dmgPath);

} // namespace vantle::SigningRecords
