#pragma once

#include "Platform/Error.h"

#include <QString>

namespace vantle {

// A tool that could not be started at all (missing, not executable, no resources).
class ProcessLaunchError : public Error {
public:
    ProcessLaunchError(QString program, int errorNumber);

    const QString& program() const { return m_program; }
    int errorNumber() const { return m_errorNumber; }

private:
    QString m_program;
    int m_errorNumber;
};

} // namespace vantle
