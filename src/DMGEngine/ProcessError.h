#pragma once

#include "Platform/Error.h"

#include <QString>

namespace vantle {

struct ProcessResult;

// A tool that had to succeed and did not. The message names the tool and how it ended (its exit
// code, or the signal that stopped it) and shows the tool's own reason: the last three lines of
// its standard error, or of its standard output when it wrote no error, leaving out progress lines
// ("PERCENT:"), which say nothing about why it failed.
class ProcessError : public Error {
public:
    // `tool` is the tool's short name, by convention the last path component of its path; the
    // output is read as the tool's error output.
    ProcessError(QString tool, qint32 status, QString output);
    // `tool` as above, with how the tool ended and both its outputs.
    ProcessError(QString tool, const ProcessResult& result);
    // The usual way to make one: the short name of `toolPath` and the result.
    static ProcessError fromResult(const QString& toolPath, const ProcessResult& result);

    const QString& tool() const { return m_tool; }
    // The exit status, or the number of the signal that stopped the tool.
    qint32 status() const { return m_status; }
    bool signaled() const { return m_signaled; }
    // Both outputs, standard output first (ProcessResult::combined).
    const QString& output() const { return m_output; }

private:
    QString m_tool;
    qint32 m_status;
    bool m_signaled;
    QString m_output;
};

} // namespace vantle
