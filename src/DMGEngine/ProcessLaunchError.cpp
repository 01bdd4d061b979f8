#include "DMGEngine/ProcessLaunchError.h"

#include "Platform/Localization.h"

#include <cstring>

namespace vantle {

ProcessLaunchError::ProcessLaunchError(QString program, int errorNumber)
    : Error(localized("“%1” could not be started: %2")
                .arg(program, QString::fromLocal8Bit(std::strerror(errorNumber)))),
      m_program(std::move(program)), m_errorNumber(errorNumber) {}

} // namespace vantle
