#include "Features/Validation/LastExportVerification.h"

namespace vantle::LastExportVerification {

bool record(DMGProject& project, const QString& validatedPath, bool passed) {
    if (!project.lastExport || project.lastExport->path != validatedPath)
        return false;
    if (project.lastExport->verified == passed)
        return false;
    project.lastExport->verified = passed;
    return true;
}

} // namespace vantle::LastExportVerification
