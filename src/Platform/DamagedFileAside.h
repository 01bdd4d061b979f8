#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vantle::platform {

// Moves a settings or library file that could not be read out of the way of the next save, to a
// name beside it that says so: "ExportPresets (damaged 2026-03-01 101500).json". It may be all
// that is left of the user's records, so it is never written over, and no earlier damaged copy
// is either. Returns the new path, or an empty text when nothing was there or it could not be
// moved (the caller must then not write over the file).
QString setDamagedFileAside(const QString& path);

// A damaged file kept under such a name while it stays at its own, until a whole file takes
// that: nothing else is ever at its name.
struct DamagedFileCopy {
    // Empty when it could not be kept.
    QString path;
    // False when a copy kept earlier (by a replacement that was stopped) serves again.
    bool madeNow = false;
    // Why it could not be kept (an errno).
    int error = 0;
};

// Keeps the file at `path` as a second name of it where the file system has them, else as a
// copy of `contents` (its bytes as read; none when it could not be read), synced with its
// folder. A copy kept earlier of the same file or the same bytes serves again, so a replacement
// that is tried again after it was stopped leaves one copy.
DamagedFileCopy keepDamagedFileCopy(const QString& path, const std::optional<QByteArray>& contents);

} // namespace vantle::platform
