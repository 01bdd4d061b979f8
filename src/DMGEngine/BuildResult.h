#pragma once

#include "DMGEngine/MountTestReport.h"

#include <QString>
#include <optional>

namespace vantle {

// What a successful build made.
struct BuildResult {
    QString outputURL;
    qint64 byteSize = 0; // 0 when the size could not be read
    // None when verification was skipped; a failed verification fails the build instead.
    std::optional<bool> checksumVerified;
    std::optional<MountTestReport> mountTest; // none when the mount test was skipped
    std::optional<QString> logURL;            // none when the log could not be saved
    // Seconds from the start of the build until the result was assembled; the clean-up and the
    // saving of the log come later and are not counted.
    double duration = 0;
};

} // namespace vantle
