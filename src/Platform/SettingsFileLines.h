#pragma once

#include <QByteArray>

namespace vantle::platform {

// The lines of a settings file in QSettings' INI form that QSettings reads as they were written.
// QSettings makes no sense of a file past a damaged line: a section left open takes every key
// below it, an open quote or a line-ending backslash joins the lines after it to the value. Read
// here line by line, a damaged line is passed over and the lines around it stay as they were.
struct SettingsFileLines {
    // Whether every line is sound and ended: a file cut short ends in the middle of a line.
    bool whole = true;
    // The sections and keys that can be read, in their order, each on its own line.
    QByteArray readable;

    static SettingsFileLines of(const QByteArray& contents);
};

} // namespace vantle::platform
