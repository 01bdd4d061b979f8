#pragma once

#include "Models/DMGProject.h"

#include <QString>

namespace vantle {

// What one build is asked to do. The caller fills it; the build only reads it.
struct BuildRequest {
    DMGProject project;
    QString appURL;                       // the ".app" bundle to package, already resolved
    QString outputURL;                    // the DMG file to write
    bool overwrite = false;               // a file already at outputURL may be replaced
    bool keepWorkFolderOnFailure = false; // keep the work folder when the build fails, unless cancelled
};

} // namespace vantle
