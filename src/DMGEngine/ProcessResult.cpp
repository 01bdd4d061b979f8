#include "DMGEngine/ProcessResult.h"

namespace vantle {

QString ProcessResult::combined() const {
    if (stdout.isEmpty())
        return stderr;
    if (stderr.isEmpty())
        return stdout;
    return stdout + QLatin1Char('\n') + stderr;
}

} // namespace vantle
