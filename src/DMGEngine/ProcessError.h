#pragma once

#include "Platform/Error.h"

#include <QString>

namespace vantle {

struct ProcessResult;

// A tool that had to succeed and did not. The message names the tool and the status and shows the
// last three non-empty lines of the output, where the tools put their reason.
class ProcessError : public Error {
public:
    // `tool` is the tool's short name, by convention the last path component of its path.
    ProcessError(QString tool, qint32 status, QString output);
    // The usual way to make one: the short name of `toolPath`, the status and the combined output.
    static ProcessError fromResult(const QString& toolPath, const ProcessResult& result);

    const QString& tool() const { return m_tool; }
    qint32 status() const { return m_status; }
    const QString& output() const { return m_output; }

private:
    QString m_tool;
    qint32 m_status;
    QString m_output;
};

} // namespace vantle
