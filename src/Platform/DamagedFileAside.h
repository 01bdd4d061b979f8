#pragma once

#include <QString>

namespace vantle::platform {

// Moves a settings or library file that could not be read out of the way of the next save, to a
// name beside it that says so: "ExportPresets (damaged 2026-03-01 101500).json". It may be all
// that is left of the user's records, so it is never written over, and no earlier damaged copy
// is either. Returns the new path, or an empty text when nothing was there or it could not be
// moved (the caller must then not write over the file).
QString setDamagedFileAside(const QString& path);

} // namespace vantle::platform
