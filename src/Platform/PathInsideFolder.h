#pragma once

#include <QString>
#include <optional>

namespace vantle::platform {

// Whether `path` lies below `folder`, comparing whole components ("/mnt/vol" holds "/mnt/vol/x",
// not "/mnt/volume2"); the folder itself is not below itself. Both are taken as written, so
// both must already be resolved (see canonicalPath) for the answer to say where a file really is.
bool isBelow(const QString& folder, const QString& path);

// The resolved path of `path` when it exists and, once every symbolic link on the way and at its
// end is followed, lies below `folder`; none otherwise. Names read from a bundle or a volume pass
// through this, so that no link inside leads a reader to files elsewhere on the system.
std::optional<QString> resolvedPathInside(const QString& folder, const QString& path);

} // namespace vantle::platform
