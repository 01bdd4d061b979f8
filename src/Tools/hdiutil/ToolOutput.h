#pragma once

#include "Platform/Error.h"
#include "Platform/Progress.h"

#include <QString>

namespace vantle::hdiutil {

// A failure of a command: the message becomes the last line on standard error.
class CommandError : public Error {
public:
    using Error::Error;
};

// Standard output and error of the tool. Progress lines are "PERCENT:<n>" ending in a line
// feed only, written only under -puppetstrings, and each whole percent at most once.
class ToolOutput {
public:
    explicit ToolOutput(bool puppetStrings) : m_puppetStrings(puppetStrings) {}

    void percent(double fraction);
    void line(const QString& text);
    // A line on standard error, "hdiutil: <text>", about something the command did not fail for.
    void warning(const QString& text);
    void raw(const QByteArray& bytes);
    // A Progress that reports here and stops when the process is asked to end.
    Progress progress();

private:
    bool m_puppetStrings;
    int m_lastPercent = -1;
};

// Set by SIGINT/SIGTERM so long work stops cleanly and removes what it began.
bool terminationRequested();
void installTerminationHandlers();

} // namespace vantle::hdiutil
