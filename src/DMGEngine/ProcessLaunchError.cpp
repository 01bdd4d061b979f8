#include "DMGEngine/ProcessLaunchError.h"

#include "Platform/Localization.h"

#include <cstring>

namespace vantle {

ProcessLaunchError::ProcessLaunchError(QString program, int errorNumber)
    : m_program(std::move(program)), m_errorNumber(errorNumber), m_what(message().toUtf8()) {}

QString ProcessLaunchError::message() const {
    return localized("“%1” could not be started: %2")
        .arg(m_program, QString::fromLocal8Bit(std::strerror(m_errorNumber)));
}

} // namespace vantle
