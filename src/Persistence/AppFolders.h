#pragma once

#include <QString>

namespace vantle::AppFolders {

// The application's per-user folders. Every call computes the location anew and creates the
// folder with any missing parents, so a caller can write into it at once; a folder that cannot
// be created is no failure here: the location comes back all the same and the writer that
// uses it reports the trouble.

// "Vantle" in the user's Application Support folder: the libraries live here.
QString support();
// "Vantle" in the user's Logs folder: the build logs.
QString logs();
// A folder inside support(), such as "Templates" or "Assets".
QString sub(const QString& name);

} // namespace vantle::AppFolders
