/*
 * Updates the signing flags of a project's last export after a finished job and reports whether
 * anything changed.
 */
#include "Features/Signing/SigningRecords.h"

namespace vantle::SigningRecords {

bool recordSigned(DMGProject& project, const QString& dmgPath) {
    if (!project.lastExport || project.lastExport->path != dmgPath)
        return false;
    // Signed without notarization is already the state a new signing leads to, so nothing is
    // written.
    if (project.lastExport->signed_ && !project.lastExport->notarized)
        return false;
    project.lastExport->signed_ = true;
    project.lastExport->notarized = false;
    return true;
}

bool recordNotarized(DMGProject& project, const QString& dmgPath) {
    if (!project.lastExport || project.lastExport->path != dmgPath || project.lastExport->notarized)
        return false;
    project.lastExport->notarized = true;
    return true;
}

} // namespace vantle::SigningRecords
