#pragma once

#include <QString>

namespace vantle::FileNameText {

// Text made fit to name a file on a Mac volume: neither of the two path separators the Mac
// knows ("/" in paths, ":" in the classic name space) survives; each becomes "-".
QString replacingPathSeparators(QString text);

// The last component of a path, as the Mac takes it: trailing slashes do not count, and "/"
// stays "/".
QString lastPathComponent(const QString& path);

} // namespace vantle::FileNameText
