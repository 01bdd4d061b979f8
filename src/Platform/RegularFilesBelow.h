#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/stat.h>

// Adds up a measure of every regular file below a folder (an app, a staging folder): the walk
// never enters a linked folder below the one it was given and counts dot files like any other.
// What cannot be read adds nothing: the sums are estimates, and the copy or the volume made
// from the folder reports such an item itself.
namespace vantle::platform::RegularFilesBelow {

// `measure` gets each regular file's path (the folder's, then the names below it) and lstat and
// returns what it counts. Counting stops early, with a partial sum, once `isCancelled` says so
// (asked every few hundred items).
qint64 total(const QString& folder,
             const std::function<qint64(const QByteArray& path, const struct stat& file)>& measure,
             const std::function<bool()>& isCancelled = {});

} // namespace vantle::platform::RegularFilesBelow
