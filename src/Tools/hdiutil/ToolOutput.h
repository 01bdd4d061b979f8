#pragma once

#include "Platform/UDIF/Progress.h"

#include <QString>

#include <stdexcept>

namespace vantle::hdiutil {

// A failure of a command: the message becomes the last line on standard error.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// Standard output and error of the tool. Progress lines are "PERCENT:<n>" ending in a line
// feed only, written only under -puppetstrings, and each whole percent at most once.
class ToolOutput {
public:
    explicit ToolOutput(bool puppetStrings) : m_puppetStrings(puppetStrings) {}

    void percent(double fraction);
    void line(const QString& text);
    void raw(const QByteArray& bytes);
    // A udif::Progress that reports here and stops when the process is asked to end.
    platform::udif::Progress progress();

private:
    bool m_puppetStrings;
    int m_lastPercent = -1;
};

// Set by SIGINT/SIGTERM so long work stops cleanly and removes what it began.
bool terminationRequested();
void installTerminationHandlers();

} // namespace vantle::hdiutil
