#pragma once

#include <QString>

namespace vantle {

// What one tool run produced. A non-zero status is an ordinary result: the caller decides
// whether it is a failure.
struct ProcessResult {
    // The exit status; for a tool ended by a signal, the signal's number.
    qint32 status = 0;
    // Each output whole, decoded as UTF-8 with invalid bytes replaced by U+FFFD.
    QString stdout;
    QString stderr;
    // Whether a signal ended the tool (then `status` is the signal's number, not an exit status).
    bool signaled = false;

    // The non-empty ones of the two outputs, standard output first, joined by one line feed.
    // Nothing is trimmed.
    QString combined() const;

    bool operator==(const ProcessResult&) const = default;
};

} // namespace vantle
