#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace vantle {

// A tool that could not be started at all (missing, not executable, no resources).
class ProcessLaunchError : public std::exception {
public:
    ProcessLaunchError(QString program, int errorNumber);

    const QString& program() const { return m_program; }
    int errorNumber() const { return m_errorNumber; }
    QString message() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_program;
    int m_errorNumber;
    QByteArray m_what;
};

} // namespace vantle
